#include "engine/audio/Audio.h"

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentBackend.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

#include <string>

namespace engine {
namespace {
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

bool Audio::Open(Mode mode) {
    Close();
    Output& out = Current();
    ++out.Generation;
    if (mode == Mode::Auto) {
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
    if (!out.Backend) return;
    out.Backend.reset();
    ++out.Generation;
}

bool Audio::IsOpen() {
    return Current().Backend != nullptr;
}

bool Audio::IsSilent() {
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
