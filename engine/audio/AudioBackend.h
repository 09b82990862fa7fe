// What a sound output must offer: decode a file into a clip, and start, pause, resume and stop
// voices. A voice is one pass (or an endless loop) of a clip; ids are never reused.
#pragma once

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    using VoiceId = std::uint64_t;  // 0 = no voice

    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;

    // Decodes a sound file. On failure returns null and says why in `error`.
    virtual std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error) = 0;

    virtual VoiceId Start(const AudioClip& clip, bool loop) = 0;  // 0 when it cannot play
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // True from Start until the clip has run out (a paused voice still counts; a loop never runs
    // out) or the voice was stopped.
    virtual bool IsSounding(VoiceId voice) const = 0;
    virtual bool IsPaused(VoiceId voice) const = 0;
};

}  // namespace engine
