// Reading what the build's generators wrote: pictures as RGBA pixels, sounds as 16-bit PCM,
// and the manifests, all from <build>/generated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace toolstest {

std::filesystem::path GeneratedDir();  // <build>/generated
std::filesystem::path ResourceDir();   // <build>/generated/resources
std::filesystem::path SourceDir();

struct Picture {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Rgba;  // row-major, 4 bytes per pixel
    const std::uint8_t* At(int x, int y) const { return &Rgba[(static_cast<size_t>(y) * Width + x) * 4]; }
};

// The picture behind a resource path ("Atlas/Cells/cell_1"); empty when it is missing or damaged.
std::optional<Picture> LoadPicture(const std::string& resourcePath);

struct Sound {
    int Channels = 0, SampleRate = 0, BitsPerSample = 0, Format = 0;
    std::vector<std::int16_t> Samples;  // interleaved
    double Seconds() const {
        return Channels > 0 && SampleRate > 0 ? static_cast<double>(Samples.size()) / Channels / SampleRate
                                              : 0;
    }
    // One channel as floats (-1..1).
    std::vector<double> Channel(int c) const;
};

// Parses a RIFF/WAVE file (fmt and data chunks, other chunks skipped); empty when it is not one.
std::optional<Sound> LoadSound(const std::filesystem::path& file);

// The tab-separated lines of a manifest file, split into fields.
std::vector<std::vector<std::string>> ReadTable(const std::filesystem::path& file);

// The file's bytes (at most `limit` of them); empty when it cannot be read.
std::string ReadText(const std::filesystem::path& file, size_t limit = SIZE_MAX);

}  // namespace toolstest
