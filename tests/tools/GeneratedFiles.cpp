/*
 * Turns files from the build and source trees into values that tests can inspect. ReadText is the
 * way in for the loaders: pictures pass its bytes to the QOI codec, sounds walk them as RIFF
 * chunks, and tables split them at newlines and tabs. A file that cannot be opened reads as empty
 * text, so it reaches the caller as an empty optional or a table with no rows.
 */
#include "GeneratedFiles.h"

#include "engine/render/QoiCodec.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace toolstest {

std::filesystem::path GeneratedDir() {
    return std::filesystem::path(SHELFMATCH_BINARY_DIR) / "generated";
}
std::filesystem::path ResourceDir() {
    return GeneratedDir() / "resources";
}
std::filesystem::path SourceDir() {
    return SHELFMATCH_SOURCE_DIR;
}

std::optional<Picture> LoadPicture(const std::string& resourcePath) {
    const std::string text = ReadText(ResourceDir() / (resourcePath + ".qoi"));
    // The span only views the bytes of `text`, which therefore has to outlive both codec calls.
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const auto size = engine::QoiCodec::ReadHeader(bytes);
    if (!size) return std::nullopt;
    Picture p;
    p.Width = size->Width;
    p.Height = size->Height;
    p.Rgba.resize(static_cast<size_t>(p.Width) * p.Height * 4);
    std::string error;
    if (!engine::QoiCodec::Decode(bytes, p.Rgba.data(), p.Width * 4, error)) return std::nullopt;
    return p;
}

std::vector<double> Sound::Channel(int c) const {
    std::vector<double> out;
    out.reserve(Samples.size() / static_cast<size_t>(Channels));
    // Samples are interleaved, so channel 1 of a stereo sound is samples 1, 3, 5 and so on.
    // Channels must not be 0, and c must lie in 0..Channels-1.
    for (size_t i = static_cast<size_t>(c); i < Samples.size(); i += static_cast<size_t>(Channels))
        out.push_back(Samples[i] / 32768.0);
    return out;
}

namespace {

std::uint32_t U32(const std::string& b, size_t at) {
    // Little-endian, lowest byte first. Without the unsigned casts a byte above 127 could
    // sign-extend and set the higher bits. The caller makes sure that four bytes exist from `at`.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t U16(const std::string& b, size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::optional<Sound> LoadSound(const std::filesystem::path& file) {
    const std::string b = ReadText(file);
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    // The RIFF length leaves out its own 8-byte header: a 44-byte file must say 36. A file cut
    // short is refused here.
    if (U32(b, 4) + 8 != b.size()) return std::nullopt;
    Sound s;
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string tag = b.substr(at, 4);
        const std::uint32_t len = U32(b, at + 4);
        if (at + 8 + len > b.size()) return std::nullopt;
        if (tag == "fmt " && len >= 16) {
            s.Format = U16(b, at + 8);
            s.Channels = U16(b, at + 10);
            s.SampleRate = static_cast<int>(U32(b, at + 12));
            s.BitsPerSample = U16(b, at + 22);
            haveFmt = true;
        } else if (tag == "data") {
            s.Samples.resize(len / 2);
            std::memcpy(s.Samples.data(), b.data() + at + 8, s.Samples.size() * 2);
            haveData = true;
        }
        // Chunks start at even offsets, so an odd length has a pad byte after it: a 5-byte chunk
        // advances 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    if (!haveFmt || !haveData) return std::nullopt;
    return s;
}

std::vector<std::vector<std::string>> ReadTable(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream ls(line);
        for (std::string f; std::getline(ls, f, '\t');)
            fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

std::string ReadText(const std::filesystem::path& file, size_t limit) {
    // Opening at the end makes tellg give the file's size; binary mode keeps that equal to the
    // bytes read.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const auto size = static_cast<size_t>(in.tellg());
    std::string out(std::min(size, limit), '\0');
    in.seekg(0);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    return out;
}

}  // namespace toolstest
