#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine {
namespace {
constexpr int FirstChannelCount = 32;
constexpr int MaxChannelCount = 1024;
// Sounds at least this long are streamed from their file rather than decoded whole: decoding
// half a minute of Ogg Vorbis held a phone's start-up for a tenth of a second, and its five
// megabytes of samples are never needed at once.
constexpr double StreamedSeconds = 10;
}  // namespace

std::unique_ptr<MixerBackend> MixerBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerBackend> backend(new MixerBackend());
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    // The device may run in another format than the one asked for, so the real one is read back.
    // At 44100 Hz, stereo and 16 bit this gives 44100 * 2 * 2 = 176400 bytes per second.
    Mix_QuerySpec(&frequency, &format, &channels);
    backend->_bytesPerSecond = static_cast<double>(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    backend->_owner.assign(static_cast<std::size_t>(Mix_AllocateChannels(FirstChannelCount)), 0);
    return backend;
}

MixerBackend::~MixerBackend() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> MixerBackend::Load(const std::filesystem::path& file, std::string& error) {
    if (Mix_Music* music = Mix_LoadMUS(file.string().c_str())) {
        const double seconds = Mix_MusicDuration(music);
        if (seconds >= StreamedSeconds)
            return std::make_shared<AudioClip>(file.filename().string(), seconds, nullptr, music);
        Mix_FreeMusic(music);
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    // Chunks are converted to the device format, so their length follows from the byte count.
    const double seconds = _bytesPerSecond > 0 ? chunk->alen / _bytesPerSecond : 0;
    return std::make_shared<AudioClip>(file.filename().string(), seconds, chunk);
}

AudioBackend::VoiceId MixerBackend::Start(const AudioClip& clip, bool loop) {
    if (clip.Music()) {
        if (Mix_PlayMusic(clip.Music(), loop ? -1 : 1) != 0) return 0;
        _musicVoice = _next++;  // a music voice that played before now reads as ended
        return _musicVoice;
    }
    if (!clip.Chunk()) return 0;
    DropFinished();
    int channel = Mix_PlayChannel(-1, clip.Chunk(), loop ? -1 : 0);
    // Only a mixer with every channel busy gets more channels; any other refusal is final.
    while (channel < 0 && Mix_Playing(-1) >= static_cast<int>(_owner.size()) &&
           static_cast<int>(_owner.size()) < MaxChannelCount) {
        _owner.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(_owner.size()) * 2)), 0);
        channel = Mix_PlayChannel(-1, clip.Chunk(), loop ? -1 : 0);
    }
    if (channel < 0) return 0;
    VoiceId id = _next++;
    _owner[static_cast<std::size_t>(channel)] = id;
    _voices[id] = channel;
    return id;
}

int MixerBackend::ChannelOf(VoiceId voice) const {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return -1;
    // If voice 5 ended on channel 3 and voice 9 started there, _owner[3] is 9 and voice 5 gets -1.
    return _owner[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void MixerBackend::Pause(VoiceId voice) {
    if (voice != 0 && voice == _musicVoice)
        Mix_PauseMusic();
    else if (int ch = ChannelOf(voice); ch >= 0)
        Mix_Pause(ch);
}

void MixerBackend::Resume(VoiceId voice) {
    if (voice != 0 && voice == _musicVoice)
        Mix_ResumeMusic();
    else if (int ch = ChannelOf(voice); ch >= 0)
        Mix_Resume(ch);
}

void MixerBackend::Stop(VoiceId voice) {
    if (voice != 0 && voice == _musicVoice) {
        Mix_HaltMusic();
        _musicVoice = 0;
        return;
    }
    if (int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        _owner[static_cast<std::size_t>(ch)] = 0;
    }
    _voices.erase(voice);
}

bool MixerBackend::IsSounding(VoiceId voice) const {
    if (voice != 0 && voice == _musicVoice) return Mix_PlayingMusic() != 0;
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

bool MixerBackend::IsPaused(VoiceId voice) const {
    if (voice != 0 && voice == _musicVoice) return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
    int ch = ChannelOf(voice);
    return ch >= 0 && Mix_Playing(ch) != 0 && Mix_Paused(ch) != 0;
}

void MixerBackend::DropFinished() {
    // Runs on each Start, so that _voices does not keep growing with voices that ended by
    // themselves.
    std::erase_if(_voices, [this](const auto& entry) {
        return _owner[static_cast<std::size_t>(entry.second)] != entry.first ||
               Mix_Playing(entry.second) == 0;
    });
}

}  // namespace engine
