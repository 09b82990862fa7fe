// Sound output for machines without a sound device (headless runs, tests): plays nothing, but
// every voice lasts exactly as long as its clip on the frame clock's real time, so code that
// waits for a sound to end behaves as it would with a device.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <unordered_map>

namespace engine {

class SilentBackend : public AudioBackend {
public:
    const char* Name() const override { return "silent"; }
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error) override;
    VoiceId Start(const AudioClip& clip, bool loop) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsSounding(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;

private:
    struct Voice {
        double Start = 0;     // real seconds since start-up
        double Duration = 0;  // seconds
        bool Loop = false;
        bool Paused = false;
        double PausedAt = 0;
        double PausedTotal = 0;  // seconds spent paused before the current pause
    };
    bool Sounding(const Voice& v) const;
    void DropFinished();

    std::unordered_map<VoiceId, Voice> _voices;
    VoiceId _next = 1;
};

}  // namespace engine
