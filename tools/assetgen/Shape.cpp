/*
 * Builds each shape as a closure that maps a point to its signed distance. Constants are worked
 * out once, when the shape is made, and the closure keeps its own copy of them. Combining
 * functions take closures by value and wrap them, so shapes nest freely without depending on the
 * caller's objects. Coordinates are pixels with y growing downwards.
 */
#include "tools/assetgen/Shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen::shape {
namespace {

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Distance from p to the segment a-b.
float SegmentDistance(Point p, Point a, Point b) {
    const float bx = b.X - a.X, by = b.Y - a.Y;
    const float px = p.X - a.X, py = p.Y - a.Y;
    const float len2 = bx * bx + by * by;
    // t is the nearest position along the segment, clamped to its ends: for a = (0,0), b = (10,0)
    // and p = (13,4) it is 1 and the distance is 5. Equal end points give t = 0 instead of a
    // division by zero.
    const float t = len2 > 0 ? std::clamp((px * bx + py * by) / len2, 0.f, 1.f) : 0.f;
    return Length(px - bx * t, py - by * t);
}

}  // namespace

Sdf RoundRect(float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f, hy = (y1 - y0) * 0.5f;
    // An r above half the shorter side is cut to that half, which gives a pill.
    r = std::min({r, hx, hy});
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx + r;
        const float qy = std::fabs(y - cy) - hy + r;
        return Length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
    };
}

Sdf Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

Sdf Ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation, corrected by the gradient length so that the edge stays
    // one pixel wide on flat ellipses too.
    return [=](float x, float y) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry;
        const float k = Length(dx, dy);
        const float gx = dx / rx, gy = dy / ry;
        const float g = Length(gx, gy);
        // At the centre g is 0, so the division below has no result there.
        if (g < 1e-6f) return -std::min(rx, ry);
        return (k - 1.f) * k / g;
    };
}

Sdf Capsule(Point a, Point b, float hw) {
    return [=](float x, float y) { return SegmentDistance({x, y}, a, b) - hw; };
}

Sdf Polygon(std::vector<Point> pts, float r) {
    return [pts = std::move(pts), r](float x, float y) {
        float d = 1e30f;
        bool inside = false;
        const size_t n = pts.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = pts[i];
            const Point& b = pts[j];
            d = std::min(d, SegmentDistance({x, y}, a, b));
            // Even-odd test: each edge crossed to the right of the point flips the side. Level
            // edges fail the first condition, so b.Y - a.Y is never 0 here.
            if (((a.Y > y) != (b.Y > y)) && (x < (b.X - a.X) * (y - a.Y) / (b.Y - a.Y) + a.X))
                inside = !inside;
        }
        return (inside ? -d : d) - r;
    };
}

Sdf Star(float cx, float cy, float ro, float ri, int n, float rounding) {
    std::vector<Point> pts;
    for (int i = 0; i < n * 2; ++i) {
        const float a = -std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> * i / n;
        // Polygon() adds the rounding back, so the tips end at ro: 54 - 7 + 7.
        const float rad = (i % 2 == 0 ? ro : ri) - rounding;
        pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    return Polygon(std::move(pts), rounding);
}

Sdf Arc(float cx, float cy, float r, float hw, float a0, float a1) {
    const Point e0{cx + r * std::cos(a0), cy - r * std::sin(a0)};
    const Point e1{cx + r * std::cos(a1), cy - r * std::sin(a1)};
    return [=](float x, float y) {
        float a = std::atan2(-(y - cy), x - cx);
        // Angle measured from a0 in [0, 2pi).
        const float twoPi = 2 * std::numbers::pi_v<float>;
        // fmod keeps the sign of its input, hence the added turns: straight down is a = -pi/2, and
        // with a0 = 0 it becomes 1.5 pi.
        float rel = std::fmod(a - a0 + 2 * twoPi, twoPi);
        const float span = std::fmod(a1 - a0 + 2 * twoPi, twoPi);
        if (rel <= span) return std::fabs(Length(x - cx, y - cy) - r) - hw;
        return std::min(Length(x - e0.X, y - e0.Y), Length(x - e1.X, y - e1.Y)) - hw;
    };
}

Sdf Union(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf Subtract(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf Offset(Sdf a, float d) {
    return [a = std::move(a), d](float x, float y) { return a(x, y) - d; };
}

Sdf Translate(Sdf a, float dx, float dy) {
    return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

Sdf Rotate(Sdf a, float cx, float cy, float angle) {
    const float c = std::cos(-angle), s = std::sin(-angle);
    return [a = std::move(a), cx, cy, c, s](float x, float y) {
        const float dx = x - cx, dy = y - cy;
        // Samples the shape at the point turned back by the angle; for a quarter turn, a point
        // below the centre reads the shape's right side.
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}

}  // namespace assetgen::shape
