#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, double durationSeconds, Mix_Chunk* chunk)
    : _name(std::move(name)), _duration(durationSeconds < 0 ? 0 : durationSeconds), _chunk(chunk) {}

AudioClip::~AudioClip() {
    // Safe after the device has closed: the mixer then only frees the memory.
    if (_chunk) Mix_FreeChunk(_chunk);
}

}  // namespace engine
