/*
 * Turns RGBA pixels into a QOI byte stream and back, in one pass from the top row down. Encode and
 * Decode mirror each other: both hold the previous pixel, a pending run and a 64-entry colour
 * table, local to the call. These must start from the same values and change in step, or later
 * pixels come out wrong. Decode takes the size from ReadHeader and checks what input is left
 * before it reads on.
 */
#include "engine/render/QoiCodec.h"

#include <cstring>

namespace engine {
namespace {

constexpr std::uint8_t OpIndex = 0x00;  // 00iiiiii: the colour at index i
constexpr std::uint8_t OpDiff = 0x40;   // 01rrggbb: each channel -2..1 from the previous pixel
constexpr std::uint8_t OpLuma = 0x80;   // 10gggggg rrrrbbbb: green -32..31, red and blue -8..7 beside it
constexpr std::uint8_t OpRun = 0xc0;    // 11nnnnnn: the previous pixel n + 1 times (1..62)
constexpr std::uint8_t OpRgb = 0xfe;    // then r g b, alpha unchanged
constexpr std::uint8_t OpRgba = 0xff;   // then r g b a
constexpr std::uint8_t EndMarker[8] = {0, 0, 0, 0, 0, 0, 0, 1};
// A run of 62 is written as 0xc0 | 61 = 0xfd; 63 or 64 would give 0xfe or 0xff, which are OpRgb
// and OpRgba.
constexpr int LongestRun = 62;

struct Pixel {
    std::uint8_t R = 0, G = 0, B = 0, A = 255;
    bool operator==(const Pixel&) const = default;
};

// Part of the format, so it cannot change on one side alone. Opaque black gives 255 * 11 = 2805,
// and 2805 % 64 = slot 53.
int Slot(const Pixel& p) {
    return (p.R * 3 + p.G * 5 + p.B * 7 + p.A * 11) % 64;
}

// Each byte is widened before its shift, as a plain int could overflow at << 24. Needs four
// readable bytes.
std::uint32_t BigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::optional<QoiCodec::Size> QoiCodec::ReadHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < HeaderBytes || std::memcmp(bytes.data(), "qoif", 4) != 0) return std::nullopt;
    const std::uint32_t w = BigEndian(bytes.data() + 4), h = BigEndian(bytes.data() + 8);
    const std::uint8_t channels = bytes[12], colourSpace = bytes[13];
    // Compared while still unsigned, so a huge value cannot turn negative in the casts to int
    // below.
    if (w == 0 || h == 0 || w > MaxSide || h > MaxSide) return std::nullopt;
    if ((channels != 3 && channels != 4) || colourSpace > 1) return std::nullopt;
    return Size{static_cast<int>(w), static_cast<int>(h)};
}

bool QoiCodec::Decode(std::span<const std::uint8_t> bytes, std::uint8_t* rgba, int pitch,
                      std::string& error) {
    const auto size = ReadHeader(bytes);
    if (!size) {
        error = "not a QOI picture (or one of an impossible size)";
        return false;
    }
    // The length test comes first: it keeps the marker's address inside the buffer and clear of
    // the header.
    if (bytes.size() < HeaderBytes + sizeof EndMarker ||
        std::memcmp(bytes.data() + bytes.size() - sizeof EndMarker, EndMarker, sizeof EndMarker) != 0) {
        error = "the picture is cut off (no end marker)";
        return false;
    }
    const std::uint8_t* in = bytes.data() + HeaderBytes;
    // Operations stop before the marker, so its bytes are never read as pixels.
    const std::uint8_t* const end = bytes.data() + bytes.size() - sizeof EndMarker;
    Pixel index[64] = {};
    // Pixel defaults to opaque, but the table starts as transparent black.
    for (Pixel& p : index)
        p.A = 0;
    Pixel px;
    // Declared outside the loops because a run may carry on into the next row.
    int run = 0;
    for (int y = 0; y < size->Height; ++y) {
        std::uint8_t* out = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < size->Width; ++x, out += 4) {
            if (run > 0) {
                --run;
            } else {
                if (in >= end) {
                    error = "the pixel data ends early, at row " + std::to_string(y);
                    return false;
                }
                const std::uint8_t op = *in++;
                // The whole-byte codes are tested before the two-bit ones: 0xfe & 0xc0 is 0xc0, so
                // they would pass for runs.
                if (op == OpRgb || op == OpRgba) {
                    const std::ptrdiff_t need = op == OpRgb ? 3 : 4;
                    if (end - in < need) {
                        error = "a colour is cut off at row " + std::to_string(y);
                        return false;
                    }
                    px.R = in[0];
                    px.G = in[1];
                    px.B = in[2];
                    if (op == OpRgba) px.A = in[3];
                    in += need;
                } else if ((op & 0xc0) == OpIndex) {
                    px = index[op];
                } else if ((op & 0xc0) == OpDiff) {
                    // Channels wrap modulo 256: red 0 with bits 01 gives 0 + 1 - 2 = -1, stored as
                    // 255.
                    px.R = static_cast<std::uint8_t>(px.R + ((op >> 4) & 3) - 2);
                    px.G = static_cast<std::uint8_t>(px.G + ((op >> 2) & 3) - 2);
                    px.B = static_cast<std::uint8_t>(px.B + (op & 3) - 2);
                } else if ((op & 0xc0) == OpLuma) {
                    if (in >= end) {
                        error = "a difference is cut off at row " + std::to_string(y);
                        return false;
                    }
                    const std::uint8_t next = *in++;
                    // For 0xa5 then 0x9c, green moves by 37 - 32 = 5, red by 5 - 8 + 9 = 6 and
                    // blue by 5 - 8 + 12 = 9.
                    const int dg = (op & 0x3f) - 32;
                    px.R = static_cast<std::uint8_t>(px.R + dg - 8 + ((next >> 4) & 0x0f));
                    px.G = static_cast<std::uint8_t>(px.G + dg);
                    px.B = static_cast<std::uint8_t>(px.B + dg - 8 + (next & 0x0f));
                } else {
                    run = op & 0x3f;  // this pixel and `run` more
                }
                index[Slot(px)] = px;
            }
            out[0] = px.R;
            out[1] = px.G;
            out[2] = px.B;
            out[3] = px.A;
        }
    }
    return true;
}

std::vector<std::uint8_t> QoiCodec::Encode(const std::uint8_t* rgba, int width, int height, int pitch) {
    std::vector<std::uint8_t> out;
    // A starting guess of one byte per pixel; the vector grows when the picture packs worse.
    out.reserve(HeaderBytes + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 8);
    for (char c : {'q', 'o', 'i', 'f'})  // (one by one: g++ 12 at -O2 warns falsely on an insert here)
        out.push_back(static_cast<std::uint8_t>(c));
    PutBigEndian(out, static_cast<std::uint32_t>(width));
    PutBigEndian(out, static_cast<std::uint32_t>(height));
    out.push_back(4);  // RGBA
    out.push_back(0);  // sRGB with linear alpha
    Pixel index[64] = {};
    for (Pixel& p : index)
        p.A = 0;
    Pixel prev;
    int run = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            const Pixel px{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
            if (px == prev) {
                if (++run == LongestRun) {
                    out.push_back(static_cast<std::uint8_t>(OpRun | (run - 1)));
                    run = 0;
                }
                continue;
            }
            // The run repeats prev, so it has to go out before the operation for the new colour.
            if (run > 0) {
                out.push_back(static_cast<std::uint8_t>(OpRun | (run - 1)));
                run = 0;
            }
            const int slot = Slot(px);
            // The cheapest form, one byte, is tried first; the slot is overwritten only when it
            // holds another colour.
            if (index[slot] == px) {
                out.push_back(static_cast<std::uint8_t>(OpIndex | slot));
            } else {
                index[slot] = px;
                // Only OpRgba carries alpha, so a change of alpha rules out the shorter forms.
                if (px.A != prev.A) {
                    out.insert(out.end(), {OpRgba, px.R, px.G, px.B, px.A});
                } else {
                    // The cast wraps as Decode does: from 255 to 0 is -255, which becomes 1 and
                    // fits a small difference.
                    const auto dr = static_cast<std::int8_t>(px.R - prev.R);
                    const auto dg = static_cast<std::int8_t>(px.G - prev.G);
                    const auto db = static_cast<std::int8_t>(px.B - prev.B);
                    const int drg = dr - dg, dbg = db - dg;
                    // Differences of 1, 0 and -1 are stored as 3, 2 and 1, giving the byte 0x79.
                    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                        out.push_back(
                            static_cast<std::uint8_t>(OpDiff | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
                    } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
                        out.push_back(static_cast<std::uint8_t>(OpLuma | (dg + 32)));
                        out.push_back(static_cast<std::uint8_t>((drg + 8) << 4 | (dbg + 8)));
                    } else {
                        out.insert(out.end(), {OpRgb, px.R, px.G, px.B});
                    }
                }
            }
            prev = px;
        }
    }
    // A picture that ends in a run leaves it pending, as no different pixel came to flush it.
    if (run > 0) out.push_back(static_cast<std::uint8_t>(OpRun | (run - 1)));
    out.insert(out.end(), std::begin(EndMarker), std::end(EndMarker));
    return out;
}

}  // namespace engine
