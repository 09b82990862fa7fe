/*
 * Writes float samples as a 16-bit PCM WAV file: a 44-byte header, then the interleaved samples.
 * The bytes are split out by shifting, low byte first, so the file is the same on any host, and
 * all of it is built in memory before one write.
 */
#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace soundgen {
namespace {

void Put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels) {
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size leaves out the tag and the size field itself: 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, SampleRate);
    Put32(out, static_cast<std::uint32_t>(SampleRate * channels * 2));
    Put16(out, static_cast<std::uint16_t>(channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : interleaved) {
        // Clamping comes first, since a louder sample would wrap around in 16 bits; 1.0 becomes
        // 32767 and -1.0 becomes -32767.
        const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

}  // namespace soundgen
