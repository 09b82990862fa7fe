/*
 * Parses hex colours, intersects rectangles, and builds, composes and inverts affine transforms
 * held as two columns, (A, B) and (C, D), plus a translation.
 */
#include "engine/scene/Math.h"

#include <algorithm>
#include <cstring>
#include <numbers>

namespace engine {

bool Color::Parse(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" becomes about (1, 0.502,
    // 0, 1).
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < n / 2; ++i) {
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = text[1 + i * 2 + k];
            unsigned d;
            if (c >= '0' && c <= '9')
                d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                d = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            byte = byte * 16 + d;
        }
        v[i] = byte;
    }
    out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return true;
}

Rect Rect::Intersect(const Rect& o) const {
    float x0 = std::max(X, o.X), y0 = std::max(Y, o.Y);
    float x1 = std::min(X + W, o.X + o.W), y1 = std::min(Y + H, o.Y + o.H);
    // Rectangles apart get size zero, not negative: spans 0..10 and 20..30 give X 20, W 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Affine Affine::Trs(Vec2 t, float rotDeg, Vec2 s) {
    float r = rotDeg * std::numbers::pi_v<float> / 180.f;
    float c = std::cos(r), sn = std::sin(r);
    if (rotDeg == 0.f) c = 1.f, sn = 0.f;
    // Scales, then rotates, then translates: with 90 degrees and scale (2, 3), point (1, 0) lands
    // at about (0, 2) + t.
    return {c * s.X, sn * s.X, -sn * s.Y, c * s.Y, t.X, t.Y};
}

Affine Affine::operator*(const Affine& o) const {
    return {A * o.A + C * o.B, B * o.A + D * o.B,        A * o.C + C * o.D,
            B * o.C + D * o.D, A * o.Tx + C * o.Ty + Tx, B * o.Tx + D * o.Ty + Ty};
}

Affine Affine::Inverse() const {
    float det = A * D - B * C;
    // A zero scale cannot be undone; the all-zero result sends every point to the origin.
    if (det == 0.f) return {0, 0, 0, 0, 0, 0};
    float inv = 1.f / det;
    Affine r{D * inv, -B * inv, -C * inv, A * inv, 0, 0};
    // Uses the inverted columns: scale 2 with Tx 10 gives A 0.5 and Tx -5, so 12 maps back to 1.
    r.Tx = -(r.A * Tx + r.C * Ty);
    r.Ty = -(r.B * Tx + r.D * Ty);
    return r;
}

float Affine::RotationDeg() const {
    // Measures where the local x axis points, so a negative x scale reads as an extra half turn.
    return std::atan2(B, A) * 180.f / std::numbers::pi_v<float>;
}

}  // namespace engine
