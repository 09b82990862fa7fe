/*
 * Plays a clip as one voice of the current output and remembers that voice by its id and the
 * output's generation. Pause, Stop and the queries check VoiceAlive first, so they do not open an
 * output by themselves; Play does.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other) : ComponentT(other), Clip(other.Clip), Loop(other.Loop) {}

AudioSource::~AudioSource() {
    Stop();
}

bool AudioSource::VoiceAlive() const {
    // Ids start at 1 again on a new output, so without the generation an old id could match
    // another source's voice.
    return _voice != 0 && _generation == Audio::Generation() && Audio::IsOpen();
}

void AudioSource::Play() {
    if (!Clip) return;
    if (VoiceAlive() && Audio::Backend().IsSounding(_voice)) {
        if (Audio::Backend().IsPaused(_voice)) Audio::Backend().Resume(_voice);
        return;
    }
    Stop();
    AudioBackend& backend = Audio::Backend();
    // Read after Backend(), which may open an output and raise the number.
    _generation = Audio::Generation();
    _voice = backend.Start(*Clip, Loop);
}

void AudioSource::Pause() {
    if (VoiceAlive()) Audio::Backend().Pause(_voice);
}

void AudioSource::Stop() {
    if (VoiceAlive()) Audio::Backend().Stop(_voice);
    _voice = 0;
}

bool AudioSource::IsPlaying() const {
    return VoiceAlive() && Audio::Backend().IsSounding(_voice) && !Audio::Backend().IsPaused(_voice);
}

bool AudioSource::IsPaused() const {
    return VoiceAlive() && Audio::Backend().IsPaused(_voice);
}

}  // namespace engine
