// The sound output of the process: SDL_mixer on the audio device, or the silent output of the
// same timing when there is no device (or when asked for, as headless runs do). Main thread only.
#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class Audio {
public:
    enum class Mode {
        Auto,    // the audio device through SDL_mixer; silent when it cannot be opened
        Silent,  // no device: voices last as long as their clips on the frame clock's real time
    };

    // Opens the output, closing the previous one (its voices read as ended, its clips stay
    // valid but play only on the output that decoded them). Returns true for the device.
    static bool Open(Mode mode = Mode::Auto);
    static void Close();
    static bool IsOpen();
    static bool IsSilent();  // opens Auto first if nothing is open

    // The open output (opens Auto on first use) and its generation, which changes with every
    // Open: a voice started on an older output is gone.
    static AudioBackend& Backend();
    static std::uint64_t Generation();

    // Decodes a sound file on the open output; null with one error line when it is unreadable.
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);
    // The sound behind a resource path ("Audios/BGM" -> .wav or .ogg). Null, without a log
    // line, when no such resource exists; null with an error line when it is unreadable.
    static std::shared_ptr<AudioClip> LoadResource(std::string_view resourcePath);
};

}  // namespace engine
