// Small value types of the runtime: vectors, colours, rectangles and a 2D affine transform.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
    float X = 0, Y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : X(x), Y(y) {}
    constexpr Vec2 operator+(Vec2 o) const { return {X + o.X, Y + o.Y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {X - o.X, Y - o.Y}; }
    constexpr Vec2 operator*(float s) const { return {X * s, Y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(X * X + Y * Y); }
};

struct Vec3 {
    float X = 0, Y = 0, Z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z = 0) : X(x), Y(y), Z(z) {}
    constexpr Vec3 operator+(Vec3 o) const { return {X + o.X, Y + o.Y, Z + o.Z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {X - o.X, Y - o.Y, Z - o.Z}; }
    constexpr Vec3 operator*(float s) const { return {X * s, Y * s, Z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(X * X + Y * Y + Z * Z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    // Moves `from` toward `to` by at most `maxStep` without overshooting.
    static Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
        Vec3 d = to - from;
        float len = d.Length();
        if (len <= maxStep || len == 0.f) return to;
        return from + d * (maxStep / len);
    }
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

struct Color {
    float R = 1, G = 1, B = 1, A = 1;
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1) : R(r), G(g), B(b), A(a) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {R * o.R, G * o.G, B * o.B, A * o.A}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
    // "#RRGGBB" or "#RRGGBBAA"; returns false (and leaves `out`) on anything else.
    static bool Parse(const char* text, Color& out);
};

struct Rect {
    float X = 0, Y = 0, W = 0, H = 0;  // X,Y = minimum corner
    constexpr bool Contains(Vec2 p) const { return p.X >= X && p.X <= X + W && p.Y >= Y && p.Y <= Y + H; }
    Rect Intersect(const Rect& o) const;
};

// Maps local 2D points to the parent's space: p' = (A*x + C*y + Tx, B*x + D*y + Ty).
struct Affine {
    float A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;
    static Affine Trs(Vec2 t, float rotDeg, Vec2 s);
    Affine operator*(const Affine& o) const;  // this after o
    Vec2 Apply(Vec2 p) const { return {A * p.X + C * p.Y + Tx, B * p.X + D * p.Y + Ty}; }
    Affine Inverse() const;
    float ScaleX() const { return std::sqrt(A * A + B * B); }
    float ScaleY() const { return std::sqrt(C * C + D * D); }
    float RotationDeg() const;
};

}  // namespace engine
