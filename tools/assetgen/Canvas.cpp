/*
 * Paints shapes into a float buffer of premultiplied RGBA and turns that buffer into 8-bit
 * surfaces and image files and back. Fill is the centre: ForCoverage walks the shape's signed
 * distance, the paint gives a straight colour, and Blend lays the premultiplied result over the
 * pixel. Stroke reshapes the distance and goes through Fill, while Shadow and GlowBehind blur an
 * alpha mask on a scratch canvas first. Pasting, resampling and blurring stay premultiplied;
 * FromSurface and ToSurface convert from and to straight colour at the edges.
 */
#include "tools/assetgen/Canvas.h"

#include "engine/render/QoiCodec.h"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace assetgen {

// Alpha comes only from `a`, and bits above the low 24 are ignored. 0xff8000 gives R = 1, G =
// 128/255 = 0.502, B = 0.
Color Color::Hex(std::uint32_t rgb, float a) {
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, a};
}

Color Color::Mix(const Color& o, float t) const {
    return {R + (o.R - R) * t, G + (o.G - G) * t, B + (o.B - B) * t, A + (o.A - A) * t};
}

Paint Solid(Color c) {
    return [c](float, float) { return c; };
}

// Colours and limits are captured by value, so the paint can outlive the call. y0 and y1 must
// differ, because their difference is the divisor.
Paint Vertical(float y0, Color c0, float y1, Color c1) {
    return [=](float, float y) { return c0.Mix(c1, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Paint Vertical3(float y0, Color c0, Color c1, float y1, Color c2) {
    return [=](float, float y) {
        const float t = std::clamp((y - y0) / (y1 - y0), 0.f, 1.f);
        // Each half of the range is stretched to 0..1: t = 0.25 is halfway from c0 to c1, t = 0.75
        // halfway from c1 to c2, and both halves meet at c1.
        return t < 0.5f ? c0.Mix(c1, t * 2) : c1.Mix(c2, t * 2 - 1);
    };
}

Paint Radial(float cx, float cy, float r, Color c0, Color c1) {
    return [=](float x, float y) {
        const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        return c0.Mix(c1, std::clamp(d / r, 0.f, 1.f));
    };
}

Paint RadialEllipse(float cx, float cy, float rx, float ry, Color c0, Color c1) {
    return [=](float x, float y) {
        // Dividing by the radii turns the ellipse into a unit circle. With rx = 40, a point 20 to
        // the right of the centre is at 0.5, an even mix of the two colours.
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return c0.Mix(c1, std::clamp(std::sqrt(dx * dx + dy * dy), 0.f, 1.f));
    };
}

// Starts fully transparent. The width is widened to size_t before multiplying so that the buffer
// size is not computed in int.
Canvas::Canvas(int width, int height)
    : _w(width), _h(height), _px(static_cast<size_t>(width) * height * 4, 0.f) {}

// Source-over for a premultiplied source: half-covered white (0.5 in all four channels) over
// opaque black gives colour 0.5 and alpha 1. There is no bounds check, so callers must clip x and
// y first.
void Canvas::Blend(int x, int y, float r, float g, float b, float a) {
    float* p = At(x, y);
    const float k = 1.f - a;
    p[0] = r + p[0] * k;
    p[1] = g + p[1] * k;
    p[2] = b + p[2] * k;
    p[3] = a + p[3] * k;
}

namespace {

// Block side in pixels. From its centre to a corner is about 5.7 pixels, and the margin below
// comes to 8 * 0.71 * 1.5 + 2 = 10.52.
constexpr int Block = 8;
// Distances are exact for most shapes but only estimates for ellipses and blends of shapes,
// so a block is skipped or filled whole only with a generous margin.
constexpr float BlockMargin = Block * 0.71f * 1.5f + 2.f;

// Runs `pixel(x, y, coverage)` for every pixel the shape touches.
template <typename F> void ForCoverage(int w, int h, const Sdf& shape, F&& pixel) {
    for (int by = 0; by < h; by += Block) {
        for (int bx = 0; bx < w; bx += Block) {
            const int ex = std::min(bx + Block, w), ey = std::min(by + Block, h);
            // One sample at the block's centre decides for up to 64 pixels. Blocks cut short by
            // the right or bottom edge use the centre of what is left.
            const float d = shape((bx + ex) * 0.5f, (by + ey) * 0.5f);
            if (d > BlockMargin) continue;
            const bool full = d < -BlockMargin;
            for (int y = by; y < ey; ++y) {
                for (int x = bx; x < ex; ++x) {
                    // Distances are negative inside, and the edge is softened over one pixel: a
                    // centre on the outline gets 0.5, one 0.25 outside gets 0.25, and one 0.5 or
                    // more inside gets 1.
                    const float cov = full ? 1.f : std::clamp(0.5f - shape(x + 0.5f, y + 0.5f), 0.f, 1.f);
                    if (cov > 0.f) pixel(x, y, cov);
                }
            }
        }
    }
}

}  // namespace

void Canvas::Fill(const Sdf& shape, const Paint& paint, float opacity) {
    ForCoverage(_w, _h, shape, [&](int x, int y, float cov) {
        const Color c = paint(x + 0.5f, y + 0.5f);
        // Coverage acts as extra transparency, so the straight paint colour is premultiplied by
        // the combined alpha and not by its own alpha alone.
        const float a = std::clamp(c.A * cov * opacity, 0.f, 1.f);
        Blend(x, y, c.R * a, c.G * a, c.B * a, a);
    });
}

void Canvas::Stroke(const Sdf& shape, float width, Color c, float opacity) {
    const float hw = width * 0.5f;
    // The absolute distance is zero on the outline and grows both ways, so subtracting half the
    // width leaves a band: for width 4 it reaches 2 pixels inwards and 2 outwards. Holding `shape`
    // by reference is enough because Fill finishes before this returns.
    Sdf band = [&shape, hw](float x, float y) { return std::fabs(shape(x, y)) - hw; };
    Fill(band, c, opacity);
}

// The mask is a separate canvas so that the blur leaves the picture alone. The shadow is blended
// over what is already there, so call this before painting the shape that casts it.
void Canvas::Shadow(const Sdf& shape, float dx, float dy, float blur, Color c) {
    Canvas mask(_w, _h);
    Sdf moved = shape::Translate(shape, dx, dy);
    ForCoverage(_w, _h, moved, [&](int x, int y, float cov) { mask.At(x, y)[3] = cov; });
    mask.Blur(blur);
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            const float a = mask.At(x, y)[3] * c.A;
            if (a > 0.f) Blend(x, y, c.R * a, c.G * a, c.B * a, a);
        }
    }
}

// Only alpha is copied to the mask, so the glow follows the silhouette of everything painted so
// far; anything painted later has no part in it.
void Canvas::GlowBehind(float blur, Color c, float strength) {
    Canvas mask(_w, _h);
    for (size_t i = 3; i < _px.size(); i += 4)
        mask._px[i] = _px[i];
    mask.Blur(blur);
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            float* p = At(x, y);
            // Strength is applied before the clamp, which widens the solid part of the glow: at
            // strength 2, a blurred alpha of 0.5 already counts as full. The colour's own alpha
            // then caps the result.
            const float a = std::clamp(mask.At(x, y)[3] * strength, 0.f, 1.f) * c.A;
            // Under the existing pixel: dst = dst + glow * (1 - dstA).
            const float k = 1.f - p[3];
            p[0] += c.R * a * k;
            p[1] += c.G * a * k;
            p[2] += c.B * a * k;
            p[3] += a * k;
        }
    }
}

void Canvas::Draw(const Canvas& src, int x, int y, int w, int h, float opacity) {
    if (w <= 0 || h <= 0) return;
    const Canvas* s = &src;
    Canvas scaled;
    // Resampling is skipped at equal size, which keeps such pastes exact. `scaled` is declared
    // outside the branch because `s` may point to it for the rest of the method.
    if (w != src._w || h != src._h) {
        scaled = src.Resized(w, h);
        s = &scaled;
    }
    for (int sy = 0; sy < h; ++sy) {
        const int dy = y + sy;
        // Clipping per pixel lets x and y be negative or the picture overhang, as Blend does no
        // checking.
        if (dy < 0 || dy >= _h) continue;
        for (int sx = 0; sx < w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= _w) continue;
            const float* p = s->At(sx, sy);
            if (p[3] <= 0.f) continue;
            // All four channels take the opacity, because premultiplied colour must shrink
            // together with its alpha.
            Blend(dx, dy, p[0] * opacity, p[1] * opacity, p[2] * opacity, p[3] * opacity);
        }
    }
}

void Canvas::DrawTinted(const Canvas& src, int x, int y, Color c, float opacity) {
    for (int sy = 0; sy < src._h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= _h) continue;
        for (int sx = 0; sx < src._w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= _w) continue;
            // Only the source's alpha is read; its colours do not matter.
            const float a = src.At(sx, sy)[3] * c.A * opacity;
            if (a <= 0.f) continue;
            Blend(dx, dy, c.R * a, c.G * a, c.B * a, a);
        }
    }
}

namespace {

// One axis of a separable resample: `n` lines of `srcLen` pixels, each `stride` floats apart
// inside the line, lines `lineStep` floats apart; writes dstLen pixels per line.
struct Tap {
    int Index;
    float Weight;
};

// Lists, for each target pixel, the source pixels it reads and their weights. Shrinking 4 to 2
// gives support 2; target 0 is centred at 1 and weighs sources -1 to 2 by 0.25, 0.75, 0.75, 0.25,
// or 0.125, 0.375, 0.375, 0.125 once normalised. When growing, support stays 1, which blends
// neighbouring pixels linearly.
std::vector<std::vector<Tap>> Taps(int srcLen, int dstLen) {
    std::vector<std::vector<Tap>> taps(dstLen);
    const float scale = static_cast<float>(dstLen) / srcLen;
    const float support = scale < 1.f ? 1.f / scale : 1.f;  // tent half-width in source pixels
    for (int i = 0; i < dstLen; ++i) {
        const float centre = (i + 0.5f) / scale;
        const int lo = static_cast<int>(std::floor(centre - support));
        const int hi = static_cast<int>(std::ceil(centre + support));
        float sum = 0.f;
        for (int s = lo; s <= hi; ++s) {
            const float d = std::fabs(s + 0.5f - centre) / support;
            const float wgt = std::max(0.f, 1.f - d);
            if (wgt <= 0.f) continue;
            // Positions past the ends reuse the border pixel, so borders do not fade. An index can
            // therefore occur twice in a list, and the weights simply add up.
            taps[i].push_back({std::clamp(s, 0, srcLen - 1), wgt});
            sum += wgt;
        }
        // Weights must sum to 1, or flat areas would change brightness.
        for (auto& t : taps[i])
            t.Weight /= sum;
    }
    return taps;
}

}  // namespace

Canvas Canvas::Resized(int w, int h) const {
    // Horizontal pass, then vertical, in premultiplied space so edges do not darken.
    Canvas mid(w, _h);
    // The weights depend only on the column, so one table serves all rows.
    const auto tx = Taps(_w, w);
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* d = mid.At(x, y);
            for (const Tap& t : tx[x]) {
                const float* s = At(t.Index, y);
                for (int c = 0; c < 4; ++c)
                    d[c] += s[c] * t.Weight;
            }
        }
    }
    Canvas out(w, h);
    const auto ty = Taps(_h, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* d = out.At(x, y);
            for (const Tap& t : ty[y]) {
                const float* s = mid.At(x, t.Index);
                for (int c = 0; c < 4; ++c)
                    d[c] += s[c] * t.Weight;
            }
        }
    }
    return out;
}

Canvas Canvas::PaddedSquare() const {
    const int n = std::max(_w, _h);
    Canvas out(n, n);
    // An odd gap puts the spare pixel right or below: a 5 x 8 picture gets 1 empty column on the
    // left and 2 on the right.
    out.Draw(*this, (n - _w) / 2, (n - _h) / 2);
    return out;
}

SDL_Rect Canvas::OpaqueBounds(float threshold) const {
    // The box starts inside out so that the first matching pixel sets all four sides; x1 still at
    // -1 means none matched.
    int x0 = _w, y0 = _h, x1 = -1, y1 = -1;
    for (int y = 0; y < _h; ++y) {
        for (int x = 0; x < _w; ++x) {
            if (At(x, y)[3] > threshold) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    // Both ends are inclusive, hence the + 1: columns 3 to 7 are 5 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Canvas Canvas::Cropped(const SDL_Rect& r) const {
    Canvas out(r.w, r.h);
    for (int y = 0; y < r.h; ++y) {
        for (int x = 0; x < r.w; ++x) {
            const int sx = r.x + x, sy = r.y + y;
            // The rectangle may reach outside the picture; those pixels stay transparent.
            if (sx < 0 || sy < 0 || sx >= _w || sy >= _h) continue;
            std::copy_n(At(sx, sy), 4, out.At(x, y));
        }
    }
    return out;
}

void Canvas::Blur(float radius) {
    // Half-width of one box, at least 1, so even radius 0 blurs a little. Radius 8 gives r = 4, a
    // window of 9 pixels.
    const int r = std::max(1, static_cast<int>(std::lround(radius / 2.f)));
    std::vector<float> line;
    // Works on rows and columns alike: `index` maps a line and a position in it to a float offset.
    // Each line is copied first, because results overwrite pixels that the running sum must still
    // subtract.
    auto pass = [&](int len, int lines, auto index) {
        line.assign(static_cast<size_t>(len) * 4, 0.f);
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < len; ++i)
                std::copy_n(&_px[index(l, i)], 4, &line[static_cast<size_t>(i) * 4]);
            float acc[4] = {0, 0, 0, 0};
            // Running sum over the window [i - r, i + r], outside pixels count as transparent.
            for (int i = -r; i < len + r; ++i) {
                const int add = i + r, drop = i - r - 1;
                if (add < len)
                    for (int c = 0; c < 4; ++c)
                        acc[c] += line[static_cast<size_t>(add) * 4 + c];
                if (drop >= 0)
                    for (int c = 0; c < 4; ++c)
                        acc[c] -= line[static_cast<size_t>(drop) * 4 + c];
                if (i >= 0 && i < len) {
                    float* p = &_px[index(l, i)];
                    // Repeated adding and subtracting can leave a tiny negative sum, which is cut
                    // to 0. The divisor is the full window even at the borders, so they fade.
                    for (int c = 0; c < 4; ++c)
                        p[c] = std::max(0.f, acc[c] / (2 * r + 1));
                }
            }
        }
    };
    // Repeating the box blur three times comes close to a Gaussian's smooth falloff.
    for (int k = 0; k < 3; ++k) {
        pass(_w, _h, [this](int l, int i) { return (static_cast<size_t>(l) * _w + i) * 4; });
        pass(_h, _w, [this](int l, int i) { return (static_cast<size_t>(i) * _w + l) * 4; });
    }
}

// Scaling premultiplied colour equals scaling the straight colour, so no division by alpha is
// needed. c.A is ignored.
void Canvas::Multiply(Color c) {
    for (size_t i = 0; i < _px.size(); i += 4) {
        _px[i] *= c.R;
        _px[i + 1] *= c.G;
        _px[i + 2] *= c.B;
    }
}

// The caller keeps ownership of `surface`; only the converted copy is freed. A null surface or a
// failed conversion gives an empty canvas.
Canvas Canvas::FromSurface(SDL_Surface* surface) {
    if (!surface) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    Canvas out(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, in bytes, since a surface may pad its rows beyond width * 4.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const Uint8* p = row + x * 4;
            const float a = p[3] / 255.f;
            float* d = out.At(x, y);
            d[0] = p[0] / 255.f * a;
            d[1] = p[1] / 255.f * a;
            d[2] = p[2] / 255.f * a;
            d[3] = a;
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

SDL_Surface* Canvas::ToSurface() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, _w, _h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    // Adding 0.5 rounds to nearest: 0.5 becomes 128.
    auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (int y = 0; y < _h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < _w; ++x) {
            const float* p = At(x, y);
            Uint8* d = row + x * 4;
            const float a = std::clamp(p[3], 0.f, 1.f);
            const Uint8 a8 = to8(a);
            // Alpha that rounds to 0 makes the whole pixel zero, which also avoids dividing by
            // zero below.
            if (a8 == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Back to straight colour: 0.25 at alpha 0.5 is 0.5, stored as 128.
            d[0] = to8(p[0] / a);
            d[1] = to8(p[1] / a);
            d[2] = to8(p[2] / a);
            d[3] = a8;
        }
    }
    SDL_UnlockSurface(s);
    return s;
}

bool Canvas::SaveQoi(const std::string& file) const {
    SDL_Surface* s = ToSurface();
    if (!s) {
        std::fprintf(stderr, "assetgen: %s: cannot make a surface: %s\n", file.c_str(), SDL_GetError());
        return false;
    }
    const std::vector<std::uint8_t> bytes =
        engine::QoiCodec::Encode(static_cast<const std::uint8_t*>(s->pixels), s->w, s->h, s->pitch);
    SDL_FreeSurface(s);
    std::FILE* f = std::fopen(file.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failing close counts as failure because
    // buffered bytes may only reach the disk then.
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "assetgen: %s: %s\n", file.c_str(), std::strerror(errno));
    return ok;
}

Canvas Canvas::Load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    // The content decides the format, not the file name; without a QOI header the file goes to
    // SDL_image.
    if (auto size = engine::QoiCodec::ReadHeader(bytes)) {
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, size->Width, size->Height, 32, SDL_PIXELFORMAT_RGBA32);
        std::string error;
        const bool ok =
            s && engine::QoiCodec::Decode(bytes, static_cast<std::uint8_t*>(s->pixels), s->pitch, error);
        Canvas c = ok ? FromSurface(s) : Canvas();
        if (s) SDL_FreeSurface(s);
        return c;
    }
    SDL_Surface* s = IMG_Load(file.c_str());
    // A failed load passes null on, which FromSurface turns into an empty canvas, so callers can
    // test for width 0.
    Canvas c = FromSurface(s);
    if (s) SDL_FreeSurface(s);
    return c;
}

bool Canvas::SavePng(const std::string& file) const {
    SDL_Surface* s = ToSurface();
    if (!s) {
        std::fprintf(stderr, "assetgen: %s: cannot make a surface: %s\n", file.c_str(), SDL_GetError());
        return false;
    }
    // IMG_SavePNG returns 0 on success.
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) std::fprintf(stderr, "assetgen: %s: %s\n", file.c_str(), IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace assetgen
