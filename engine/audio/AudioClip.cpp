#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, double durationSeconds, Mix_Chunk* chunk, Mix_Music* music)
    : _name(std::move(name)), _duration(durationSeconds < 0 ? 0 : durationSeconds), _chunk(chunk),
      _music(music) {}

AudioClip::~AudioClip() {
    // Safe after the device has closed: the mixer then only frees the memory.
    if (_chunk) Mix_FreeChunk(_chunk);
    if (_music) Mix_FreeMusic(_music);  // halts it first when it is playing
}

}  // namespace engine
