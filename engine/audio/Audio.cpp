#include "engine/audio/Audio.h"

#include <cstdlib>
#include <filesystem>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

#include <string>

namespace engine {
namespace {
// The sound layer's state: the backend playing (or the silent one) and its generation.
struct Output {
    std::unique_ptr<AudioBackend> Backend;
    bool Silent = true;
    std::uint64_t Generation = 0;
};
Output& Current() {
    static Output output;
    return output;
}
}  // namespace

// Whether the machine offers any sound output at all: a sound card, or a sound server's socket.
// Without one, SDL's ALSA attempt only fills the terminal with library noise.
static bool AnySoundOutput() {
    if (std::getenv("SDL_AUDIODRIVER")) return true;  // the user chose a driver: let SDL try it
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run)
        for (const char* sock : {"pulse/native", "pipewire-0"})
            if (std::filesystem::exists(std::filesystem::path(run) / sock, ec)) return true;
    return false;
}

bool Audio::Open(Mode mode) {
    Close();
    Output& out = Current();
    ++out.Generation;
    if (mode == Mode::Auto && !AnySoundOutput()) {
        // Expected on servers and in CI: a development line, not an error. A device that is
        // there and fails to open (below) is an error.
        Log::Dev("Audio: no sound device on this machine, sounds stay silent");
    } else if (mode == Mode::Auto) {
        std::string error;
        if (auto mixer = MixerBackend::Open(error)) {
            out.Backend = std::move(mixer);
            out.Silent = false;
            return true;
        }
        Log::Error("Audio: no sound device (" + error + "), sounds stay silent");
    }
    out.Backend = std::make_unique<SilentBackend>();
    out.Silent = true;
    return false;
}

void Audio::Close() {
    Output& out = Current();
    // With nothing open the generation stays as it is. Reopening an open output raises it twice,
    // once here and once in Open.
    if (!out.Backend) return;
    out.Backend.reset();
    ++out.Generation;
}

bool Audio::IsOpen() {
    return Current().Backend != nullptr;
}

bool Audio::IsSilent() {
    // Silent starts out true, so an output must be opened before the flag says anything about this
    // machine.
    Backend();
    return Current().Silent;
}

AudioBackend& Audio::Backend() {
    if (!Current().Backend) Open(Mode::Auto);
    return *Current().Backend;
}

std::uint64_t Audio::Generation() {
    return Current().Generation;
}

std::shared_ptr<AudioClip> Audio::LoadFile(const std::filesystem::path& file) {
    std::string error;
    auto clip = Backend().Load(file, error);
    if (!clip) Log::Error("Audio: cannot read sound " + file.string() + ": " + error);
    return clip;
}

std::shared_ptr<AudioClip> Audio::LoadResource(std::string_view resourcePath) {
    auto file = Resources::Find(resourcePath, {".wav", ".ogg"});
    if (!file) return nullptr;
    return LoadFile(*file);
}

}  // namespace engine
