// Synthesises every sound the game plays and writes them as 16-bit PCM WAV files:
//
//   soundgen --out <resources/Audios dir> --manifest <file>
//
// Effects are mono, the music "BGM" is a stereo loop, all at 44.1 kHz. Everything is computed
// from fixed note lists and fixed-seed noise, so every run writes the same bytes. The manifest
// (one line per sound: name, seconds, channels) is written last and marks a finished run.
#include "tools/soundgen/Music.h"
#include "tools/soundgen/SoundBook.h"
#include "tools/soundgen/Wav.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    constexpr const char* Usage = "usage: soundgen --out DIR --manifest FILE\n";
    std::filesystem::path out, manifest;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--out")
            out = argv[i + 1];
        else if (key == "--manifest")
            manifest = argv[i + 1];
        else {
            std::fprintf(stderr, "soundgen: unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (out.empty() || manifest.empty()) {
        std::fputs(Usage, stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    std::string lines;
    auto write = [&](const std::string& name, const soundgen::Take& take) {
        if (!soundgen::WriteWav(out / (name + ".wav"), take.Samples(), take.Channels())) {
            std::fprintf(stderr, "soundgen: %s: cannot write\n", (out / (name + ".wav")).c_str());
            return false;
        }
        lines += name + '\t' + std::to_string(take.Seconds()) + '\t' + std::to_string(take.Channels()) + '\n';
        return true;
    };
    for (const std::string& name : soundgen::SoundBook::Names())
        if (!write(name, soundgen::SoundBook::Make(name))) return 1;
    if (!write("BGM", soundgen::Music::Bgm())) return 1;
    std::ofstream m(manifest, std::ios::trunc);
    m << lines;
    if (!m) {
        std::fprintf(stderr, "soundgen: %s: cannot write the manifest\n", manifest.c_str());
        return 1;
    }
    return 0;
}
