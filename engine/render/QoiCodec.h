// The picture format of the generated art: QOI ("quite OK image"), straight RGBA as a byte
// stream of runs, small differences to the previous pixel and a 64-entry index of recent
// colours. Decoding it is one pass with no inflate and no row filters, about a sixth of what a
// PNG of the same picture costs, for files two to three times larger (they pack well: the web
// build serves them compressed). Plain code, so it reads the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class QoiCodec {
public:
    static constexpr std::size_t HeaderBytes = 14;
    static constexpr int MaxSide = 16384;  // pixels; anything larger is taken for a damaged header

    struct Size {
        int Width = 0, Height = 0;
    };

    // Width and height from the start of a file; nullopt unless it is a QOI header of a sane size.
    static std::optional<Size> ReadHeader(std::span<const std::uint8_t> bytes);

    // Decodes a whole file into `rgba`: Width x Height pixels of 4 bytes (R, G, B, A), rows `pitch`
    // bytes apart. False, with the reason in `error`, for a damaged or cut-off file; `rgba` may
    // then hold part of the picture.
    static bool Decode(std::span<const std::uint8_t> bytes, std::uint8_t* rgba, int pitch,
                       std::string& error);

    // The file for `width` x `height` RGBA pixels, rows `pitch` bytes apart.
    static std::vector<std::uint8_t> Encode(const std::uint8_t* rgba, int width, int height, int pitch);
};

}  // namespace engine
