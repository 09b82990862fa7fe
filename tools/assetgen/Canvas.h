// A picture being painted by the asset generator: premultiplied float RGBA, with anti-aliased
// shape filling, gradients, blurred drop shadows, resampled pasting and PNG output.
#pragma once

#include "tools/assetgen/Shape.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) colour, each channel 0..1.
struct Color {
    float R = 0, G = 0, B = 0, A = 1;
    static Color Hex(std::uint32_t rgb, float a = 1.f);
    Color WithAlpha(float a) const { return {R, G, B, a}; }
    Color Mix(const Color& o, float t) const;
    Color Lighter(float t) const { return Mix({1, 1, 1, A}, t); }
    Color Darker(float t) const { return Mix({0, 0, 0, A}, t); }
};

// The colour of a filled shape at a point: solid, gradient, ...
using Paint = std::function<Color(float x, float y)>;
Paint Solid(Color c);
// Top-to-bottom gradient from c0 at y0 to c1 at y1 (clamped outside).
Paint Vertical(float y0, Color c0, float y1, Color c1);
// Three-stop vertical gradient: c0 at y0, c1 halfway, c2 at y1.
Paint Vertical3(float y0, Color c0, Color c1, float y1, Color c2);
// Radial gradient from c0 at the centre to c1 at radius r.
Paint Radial(float cx, float cy, float r, Color c0, Color c1);
// The same over an ellipse: c1 is reached on the ellipse with radii rx, ry.
Paint RadialEllipse(float cx, float cy, float rx, float ry, Color c0, Color c1);

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int Width() const { return _w; }
    int Height() const { return _h; }

    // Premultiplied pixel access (r, g, b, a).
    float* At(int x, int y) { return &_px[(static_cast<size_t>(y) * _w + x) * 4]; }
    const float* At(int x, int y) const { return &_px[(static_cast<size_t>(y) * _w + x) * 4]; }

    // Paints `paint` where the shape covers a pixel (coverage from the signed distance).
    void Fill(const Sdf& shape, const Paint& paint, float opacity = 1.f);
    void Fill(const Sdf& shape, Color c, float opacity = 1.f) { Fill(shape, Solid(c), opacity); }
    // A line of `width` pixels centred on the shape's outline.
    void Stroke(const Sdf& shape, float width, Color c, float opacity = 1.f);
    // A soft shadow of the shape, moved by (dx, dy) and blurred by about `blur` pixels.
    void Shadow(const Sdf& shape, float dx, float dy, float blur, Color c);
    // A soft glow around everything already painted (its alpha, blurred), drawn beneath it.
    void GlowBehind(float blur, Color c, float strength = 1.f);

    // Pastes `src` resampled to w x h with its top-left corner at (x, y).
    void Draw(const Canvas& src, int x, int y, int w, int h, float opacity = 1.f);
    void Draw(const Canvas& src, int x, int y) { Draw(src, x, y, src.Width(), src.Height()); }
    // Pastes src's alpha as a silhouette in one colour.
    void DrawTinted(const Canvas& src, int x, int y, Color c, float opacity = 1.f);

    // A copy scaled to w x h (area filter when shrinking, tent filter when growing).
    Canvas Resized(int w, int h) const;
    // A copy with transparent padding so that the picture is square and centred.
    Canvas PaddedSquare() const;
    // Bounding box of pixels with alpha above `threshold`: x, y, w, h (all 0 when empty).
    SDL_Rect OpaqueBounds(float threshold = 0.02f) const;
    Canvas Cropped(const SDL_Rect& r) const;

    // Blurs the whole picture (three box passes, about `radius` pixels).
    void Blur(float radius);
    // Multiplies every pixel's colour (not alpha) by c.
    void Multiply(Color c);

    static Canvas FromSurface(SDL_Surface* surface);
    // A new RGBA32 surface; the caller frees it.
    SDL_Surface* ToSurface() const;
    // Writes a PNG (contact sheets, for looking at); false (with the reason on stderr) when it fails.
    bool SavePng(const std::string& file) const;
    // Writes the picture as the game loads it (QOI); false (with the reason on stderr) when it fails.
    bool SaveQoi(const std::string& file) const;
    // Reads a QOI or PNG file back; an empty canvas when it cannot.
    static Canvas Load(const std::string& file);

private:
    void Blend(int x, int y, float r, float g, float b, float a);
    int _w = 0, _h = 0;
    std::vector<float> _px;
};

}  // namespace assetgen
