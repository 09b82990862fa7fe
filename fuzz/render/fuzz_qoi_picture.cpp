// The picture decoder on arbitrary bytes: it may refuse them with a reason, never crash or read
// past them, and a picture it accepts comes back the same through the encoder. Each input is
// tried as given and with a good end marker put after it, so that damage inside the pixel data
// reaches the decoding loop instead of stopping at the missing marker.
#include "engine/render/QoiCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
void Check(std::span<const std::uint8_t> bytes) {
    const auto header = engine::QoiCodec::ReadHeader(bytes);
    // A header may promise more pixels than fit the fuzzer's memory; such a file is the same
    // damaged file at any size, so only small promises are decoded.
    if (!header ||
        static_cast<std::size_t>(header->Width) * static_cast<std::size_t>(header->Height) > 1 << 20)
        return;
    const int pitch = header->Width * 4;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(pitch) *
                                   static_cast<std::size_t>(header->Height));
    std::string error;
    if (!engine::QoiCodec::Decode(bytes, rgba.data(), pitch, error)) {
        if (error.empty()) std::abort();
        return;
    }
    const auto again = engine::QoiCodec::Encode(rgba.data(), header->Width, header->Height, pitch);
    std::vector<std::uint8_t> back(rgba.size());
    if (!engine::QoiCodec::Decode(again, back.data(), pitch, error) || back != rgba) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(std::span(data, size));
    std::vector<std::uint8_t> marked(data, data + size);
    marked.insert(marked.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    Check(marked);
    return 0;
}
