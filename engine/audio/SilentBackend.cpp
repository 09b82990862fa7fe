/*
 * Imitates a sound output with timestamps alone. Load reads a WAV file just for its length, Start
 * notes the time, and Sounding compares the time played with the clip's duration whenever it is
 * asked. No timer ends a voice; those that have run out are removed on the next Start.
 */
#include "engine/audio/SilentBackend.h"

#include "engine/time/Time.h"

#include <SDL.h>

#include <vector>

namespace engine {

std::shared_ptr<AudioClip> SilentBackend::Load(const std::filesystem::path& file, std::string& error) {
    // Only the length is needed; SDL reads WAV files without an audio device.
    SDL_AudioSpec wavFormat{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wavFormat, &buffer, &length)) {
        error = std::string("silent output reads WAV files only: ") + SDL_GetError();
        return nullptr;
    }
    // The samples are released at once, as only the byte count is used. For example, 352800 bytes
    // at 44100 Hz, stereo and 16 bit give 352800 / 176400 = 2 seconds.
    SDL_FreeWAV(buffer);
    const double bytesPerSecond =
        static_cast<double>(wavFormat.freq) * wavFormat.channels * (SDL_AUDIO_BITSIZE(wavFormat.format) / 8);
    if (bytesPerSecond <= 0) {
        error = "WAV file has no sample rate";
        return nullptr;
    }
    return std::make_shared<AudioClip>(file.filename().string(), length / bytesPerSecond);
}

AudioBackend::VoiceId SilentBackend::Start(const AudioClip& clip, bool loop) {
    DropFinished();
    VoiceId id = _next++;
    Voice v;
    v.Start = Time::RealtimeSinceStartup();
    v.Duration = clip.Duration();
    v.Loop = loop;
    _voices.emplace(id, v);
    return id;
}

void SilentBackend::Pause(VoiceId voice) {
    auto it = _voices.find(voice);
    // A voice that has run out must not be paused: Sounding returns true for a paused voice, which
    // would bring it back.
    if (it == _voices.end() || it->second.Paused || !Sounding(it->second)) return;
    it->second.Paused = true;
    it->second.PausedAt = Time::RealtimeSinceStartup();
}

void SilentBackend::Resume(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end() || !it->second.Paused) return;
    it->second.PausedTotal += Time::RealtimeSinceStartup() - it->second.PausedAt;
    it->second.Paused = false;
}

void SilentBackend::Stop(VoiceId voice) {
    _voices.erase(voice);
}

bool SilentBackend::IsSounding(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && Sounding(it->second);
}

bool SilentBackend::IsPaused(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.Paused;
}

bool SilentBackend::Sounding(const Voice& v) const {
    if (v.Loop || v.Paused) return true;
    // With a start at 10, a duration of 3 and a pause from 11 to 15, PausedTotal is 4, so at 16.5
    // the voice has played 2.5 seconds, and it ends at 17.
    const double played = Time::RealtimeSinceStartup() - v.Start - v.PausedTotal;
    return played < v.Duration;
}

void SilentBackend::DropFinished() {
    // A voice that has run out reads the same whether it is kept or not.
    std::erase_if(_voices, [this](const auto& entry) { return !Sounding(entry.second); });
}

}  // namespace engine
