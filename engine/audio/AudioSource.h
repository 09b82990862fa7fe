// A sound source on a node: plays its clip once or looping, pauses and resumes. IsPlaying()
// turns false when the clip has run out, which is how fire-and-forget effects know to go.
// The voice stops when the source is destroyed.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioSource : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);  // copies Clip and Loop, not the voice
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip;
    bool Loop = false;

    // From the start when stopped or run out; where it stopped when paused; a source that is
    // playing carries on.
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const;  // sounding and not paused
    bool IsPaused() const;

    void OnDestroy() override { Stop(); }

private:
    bool VoiceAlive() const;
    AudioBackend::VoiceId _voice = 0;
    std::uint64_t _generation = 0;
};

}  // namespace engine
