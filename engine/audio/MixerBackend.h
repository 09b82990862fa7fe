// Sound output through SDL_mixer on the machine's audio device: one mixer channel per voice,
// more channels allocated when every one is busy. A long sound (the background music) is not
// decoded whole but read from its file as it plays, as the mixer's one music stream: starting
// another long one ends it.
#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class MixerBackend : public AudioBackend {
public:
    // Opens the default audio device; null (and the reason in `error`) when there is none.
    static std::unique_ptr<MixerBackend> Open(std::string& error);
    ~MixerBackend() override;

    const char* Name() const override { return "SDL_mixer"; }
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error) override;
    VoiceId Start(const AudioClip& clip, bool loop) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsSounding(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;

private:
    MixerBackend() = default;
    int ChannelOf(VoiceId voice) const;  // -1 when the voice no longer owns a channel
    void DropFinished();

    // The voice that last started on each channel: a finished channel may be taken by a new
    // voice, and the old voice must then read as ended.
    std::vector<VoiceId> _owner;
    std::unordered_map<VoiceId, int> _voices;
    VoiceId _musicVoice = 0;  // the voice that last started the music stream
    VoiceId _next = 1;
    double _bytesPerSecond = 0;
};

}  // namespace engine
