// Shapes for the asset generator as signed distance functions: the distance in pixels from a
// point to the outline, negative inside. Filling turns the distance into edge coverage, which
// gives every outline a clean one-pixel anti-aliased edge at any size.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace assetgen {

using Sdf = std::function<float(float x, float y)>;

struct Point {
    float X = 0, Y = 0;
};

namespace shape {

// Axis-aligned rectangle from (x0, y0) to (x1, y1) with corner radius r.
Sdf RoundRect(float x0, float y0, float x1, float y1, float r);
Sdf Circle(float cx, float cy, float r);
Sdf Ellipse(float cx, float cy, float rx, float ry);
// A stroke-like band of half-width hw around the segment a-b with round ends.
Sdf Capsule(Point a, Point b, float hw);
// Closed polygon (any winding), optionally rounded by r (the outline grows by r).
Sdf Polygon(std::vector<Point> points, float r = 0.f);
// A star with n points, outer radius ro, inner radius ri, first point straight up.
Sdf Star(float cx, float cy, float ro, float ri, int n, float rounding = 0.f);
// An arc band: the ring of radius r and half-width hw between angles a0 and a1 (radians,
// 0 = right, counter-clockwise on screen, i.e. towards -y), with round ends.
Sdf Arc(float cx, float cy, float r, float hw, float a0, float a1);

Sdf Union(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
// Grows (positive d) or shrinks the shape.
Sdf Offset(Sdf a, float d);
Sdf Translate(Sdf a, float dx, float dy);
// Rotates the shape about (cx, cy) by `angle` radians (clockwise on screen).
Sdf Rotate(Sdf a, float cx, float cy, float angle);

}  // namespace shape
}  // namespace assetgen
