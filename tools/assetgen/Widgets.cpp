/*
 * Paints the reusable parts of the pictures: buttons, panels, wells, coins, notes, small marks and
 * titles. Most functions draw straight onto the caller's canvas in pixel coordinates, stacking
 * filled shapes from back to front, so whatever is already there stays underneath. Title instead
 * builds and returns a canvas of its own, which PasteFit can then shrink into place. Sizes inside
 * a widget mostly follow from its radius or height, and the caller must leave room for shadows.
 */
#include "tools/assetgen/Widgets.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

// The tones list four shades of one hue from light to dark. The buttons get their look of depth
// from those steps, so a new tone should keep that order.
Tone Tone::Green() {
    return {Color::Hex(0x8ee65a), Color::Hex(0x44b52c), Color::Hex(0x2f8a1f), Color::Hex(0x1f6a17)};
}
Tone Tone::Orange() {
    return {Color::Hex(0xffc75a), Color::Hex(0xff931c), Color::Hex(0xd9690a), Color::Hex(0xa84c06)};
}
Tone Tone::Blue() {
    return {Color::Hex(0x6fd0ff), Color::Hex(0x2f8ff2), Color::Hex(0x1f64c4), Color::Hex(0x184c96)};
}
Tone Tone::Grey() {
    return {Color::Hex(0xe1e4e8), Color::Hex(0xb1b7c0), Color::Hex(0x8b919b), Color::Hex(0x6c727c)};
}
Tone Tone::Red() {
    return {Color::Hex(0xff8080), Color::Hex(0xeb3b4a), Color::Hex(0xb8222f), Color::Hex(0x8c1822)};
}
Tone Tone::Purple() {
    return {Color::Hex(0xc89cff), Color::Hex(0x8a55e6), Color::Hex(0x6437b3), Color::Hex(0x4b2787)};
}
Tone Tone::Yellow() {
    return {Color::Hex(0xfff07a), Color::Hex(0xffcc1f), Color::Hex(0xd99a00), Color::Hex(0xa87400)};
}

namespace widgets {
namespace {

// A shadow inside `shape` along its upper edge, as if the area were pressed in.
void InnerShadow(Canvas& c, const Sdf& shape, float dy, float blur, Color color) {
    // The shadow is built on a canvas of its own so that the blur does not touch what is already
    // painted on c.
    Canvas band(c.Width(), c.Height());
    const Sdf moved = shape::Translate(shape, 0, dy);
    // Negating a distance swaps inside and outside, so this fills everything around the lowered
    // shape. Within the original shape that leaves a strip about dy high under the upper edge.
    const Sdf outsideMoved = [&moved](float x, float y) { return -moved(x, y); };
    band.Fill(outsideMoved, color);
    band.Blur(blur);
    Canvas clipped(c.Width(), c.Height());
    // Keep the blurred band only where the shape is.
    for (int y = 0; y < c.Height(); ++y) {
        for (int x = 0; x < c.Width(); ++x) {
            // Turns the distance at the pixel's centre into soft coverage: 0.5 or more outside
            // gives 0, the edge itself gives 0.5, and 0.5 inside gives 1.
            const float cov = std::clamp(0.5f - shape(x + 0.5f, y + 0.5f), 0.f, 1.f);
            if (cov <= 0.f) continue;
            const float* s = band.At(x, y);
            float* d = clipped.At(x, y);
            // Colour and alpha are scaled together, which suits pixels whose colour is already
            // multiplied by alpha.
            for (int k = 0; k < 4; ++k)
                d[k] = s[k] * cov;
        }
    }
    c.Draw(clipped, 0, 0);
}

}  // namespace

void Button3D(Canvas& c, float x0, float y0, float x1, float y1, float radius, const Tone& tone, float lip) {
    // The rim is 3 percent of the height but at least 2.5 pixels: a height of 120 gives 3.6, while
    // 80 would give 2.4 and is raised to 2.5.
    const float ow = std::max(2.5f, (y1 - y0) * 0.03f);
    c.Fill(shape::RoundRect(x0, y0, x1, y1, radius), tone.Edge);
    c.Fill(shape::RoundRect(x0 + ow, y0 + ow, x1 - ow, y1 - ow, radius - ow), tone.Lip);
    // The face stops short of the lower rim, and the strip left over is the lip. With y1 = 122, a
    // rim of 3.6 and a lip of 13, the face ends at 105.4. The button must be taller than the lip
    // and both rims together.
    const float faceBottom = y1 - ow - lip;
    c.Fill(shape::RoundRect(x0 + ow, y0 + ow, x1 - ow, faceBottom, radius - ow),
           Vertical(y0 + ow, tone.Top, faceBottom, tone.Bottom));
    // Gloss: a soft lighter band across the upper part of the face.
    const float pad = std::max(6.f, radius * 0.35f);
    // The gloss covers the upper 42 percent of the face. Its corner radius is half its own height,
    // which rounds the ends fully.
    const float glossBottom = y0 + ow + (faceBottom - y0 - ow) * 0.42f;
    c.Fill(shape::RoundRect(x0 + ow + pad, y0 + ow + pad * 0.45f, x1 - ow - pad, glossBottom,
                            (glossBottom - y0 - ow - pad * 0.45f) * 0.5f),
           Vertical(y0 + ow, Color{1, 1, 1, 0.55f}, glossBottom, Color{1, 1, 1, 0.12f}));
}

void RoundButton3D(Canvas& c, float cx, float cy, float r, const Tone& tone, float lip) {
    const float ow = std::max(2.5f, r * 0.05f);
    c.Fill(shape::Circle(cx, cy, r), tone.Edge);
    c.Fill(shape::Circle(cx, cy, r - ow), tone.Lip);
    // Taking half the lip off the radius and lifting the centre by the same amount keeps the tops
    // of face and lip together, so the whole lip shows below. With r = 68 and a lip of 11 the face
    // radius is 59.1.
    const float fr = r - ow - lip * 0.5f;
    const float fcy = cy - lip * 0.5f;
    c.Fill(shape::Circle(cx, fcy, fr), Vertical(fcy - fr, tone.Top, fcy + fr, tone.Bottom));
    c.Fill(shape::Ellipse(cx, fcy - fr * 0.45f, fr * 0.68f, fr * 0.38f),
           Vertical(fcy - fr, Color{1, 1, 1, 0.55f}, fcy - fr * 0.1f, Color{1, 1, 1, 0.08f}));
}

void Panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, float frame) {
    const Sdf outer = shape::RoundRect(x0, y0, x1, y1, radius);
    c.Shadow(outer, 0, 8, 16, palette::Shadow.WithAlpha(0.35f));
    c.Fill(outer, palette::FrameEdge);
    c.Fill(shape::RoundRect(x0 + 3, y0 + 3, x1 - 3, y1 - 3, radius - 3),
           Vertical(y0, palette::FrameTop, y1, palette::FrameBottom));
    // A light line inside the frame catches the light.
    c.Stroke(shape::RoundRect(x0 + 6, y0 + 6, x1 - 6, y1 - 6, radius - 6), 2.f, Color{1, 1, 1, 0.45f});
    // The corner radius shrinks with the frame so that the curves stay parallel, from 44 to 26 for
    // a frame of 18. The floor of 4 covers frames nearly as wide as the radius or wider.
    const Sdf body =
        shape::RoundRect(x0 + frame, y0 + frame, x1 - frame, y1 - frame, std::max(4.f, radius - frame));
    c.Fill(shape::Offset(body, 2.5f), palette::FrameEdge.WithAlpha(0.85f));
    c.Fill(body, Vertical(y0 + frame, palette::PanelTop, y1 - frame, palette::PanelBottom));
    // Must follow the body's fill, which would otherwise paint over it.
    InnerShadow(c, body, 5, 6, palette::Shadow.WithAlpha(0.22f));
}

void Well(Canvas& c, float x0, float y0, float x1, float y1, float radius, Color base) {
    const Sdf outer = shape::RoundRect(x0, y0, x1, y1, radius);
    // A light rim below and a dark one above make the well look sunk into the surface.
    c.Fill(shape::Translate(outer, 0, 2), Color{1, 1, 1, 0.45f});
    c.Fill(outer, base.Darker(0.25f));
    // The inset of 2 leaves the darker base visible as a rim around the well.
    const Sdf inner = shape::RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, radius - 2);
    c.Fill(inner, Vertical(y0, base.Darker(0.08f), y1, base));
    InnerShadow(c, inner, 6, 8, Color::Hex(0x000000, 0.35f));
}

void Coin(Canvas& c, float cx, float cy, float r) {
    using namespace palette;
    // This lower copy is the coin's thickness. It reaches 1.04 r below the centre, so a coin with
    // r = 43 at y = 46 ends near 90.7.
    c.Fill(shape::Circle(cx, cy + r * 0.07f, r * 0.97f), CoinDark.Darker(0.15f));
    c.Fill(shape::Circle(cx, cy, r * 0.97f), CoinDark);
    c.Fill(shape::Circle(cx, cy, r * 0.86f), Vertical(cy - r, CoinLight, cy + r, CoinMid));
    c.Stroke(shape::Circle(cx, cy, r * 0.70f), std::max(1.5f, r * 0.06f), CoinDark.WithAlpha(0.55f));
    const Sdf star = shape::Star(cx, cy + r * 0.03f, r * 0.46f, r * 0.21f, 5, r * 0.04f);
    // The pale copy peeks out below the darker star, which makes the star look stamped into the
    // metal.
    c.Fill(shape::Translate(star, 0, r * 0.05f), Color{1, 1, 1, 0.6f});
    c.Fill(star, Vertical(cy - r * 0.5f, CoinDark, cy + r * 0.5f, CoinDark.Darker(0.12f)));
    c.Fill(shape::Ellipse(cx - r * 0.28f, cy - r * 0.45f, r * 0.32f, r * 0.16f), Color{1, 1, 1, 0.45f});
}

void Banknote(Canvas& c, float cx, float cy, float w, float h, float angle, const Canvas* mark) {
    using namespace palette;
    // The angle is in radians and turns the outline about the note's centre. The gradients and the
    // mark are not turned, so keep the tilt small.
    const Sdf note = shape::Rotate(
        shape::RoundRect(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, h * 0.12f), cx, cy, angle);
    c.Shadow(note, 0, h * 0.05f, h * 0.12f, Shadow.WithAlpha(0.3f));
    c.Fill(note, NoteDark);
    c.Fill(shape::Offset(note, -std::max(1.5f, h * 0.04f)),
           Vertical(cy - h / 2, NoteLight, cy + h / 2, NoteMid));
    c.Stroke(shape::Rotate(shape::RoundRect(cx - w / 2 + h * 0.12f, cy - h / 2 + h * 0.12f,
                                            cx + w / 2 - h * 0.12f, cy + h / 2 - h * 0.12f, h * 0.06f),
                           cx, cy, angle),
             std::max(1.f, h * 0.03f), Color{1, 1, 1, 0.55f});
    c.Fill(shape::Circle(cx, cy, h * 0.34f), NoteDark.WithAlpha(0.35f));
    c.Fill(shape::Circle(cx, cy, h * 0.31f), NoteLight.Lighter(0.35f));
    // The mark is optional: null or an empty canvas leaves the medallion blank.
    if (mark && mark->Width() > 0) PasteFit(c, *mark, cx, cy, h * 0.52f, h * 0.46f);
}

void Cross(Canvas& c, float cx, float cy, float size, float width, Color color) {
    const float s = size * 0.5f;
    // Both strokes are joined into one shape so that a translucent colour does not darken where
    // they cross. The round ends add half the width on either side, so size 32 with width 12
    // covers 44 pixels.
    c.Fill(shape::Union(shape::Capsule({cx - s, cy - s}, {cx + s, cy + s}, width * 0.5f),
                        shape::Capsule({cx - s, cy + s}, {cx + s, cy - s}, width * 0.5f)),
           color);
}

void Check(Canvas& c, float cx, float cy, float size, float width, Color color) {
    const float s = size * 0.5f;
    // The corner b lies left of the centre and below it. For a centre of (32, 33) and size 26 the
    // stroke runs from (19, 33) through (28.75, 42.1) to (45, 24.55).
    const Point a{cx - s, cy}, b{cx - s * 0.25f, cy + s * 0.7f}, d{cx + s, cy - s * 0.65f};
    c.Fill(shape::Union(shape::Capsule(a, b, width * 0.5f), shape::Capsule(b, d, width * 0.5f)), color);
}

void Plus(Canvas& c, float cx, float cy, float size, float width, Color color) {
    const float s = size * 0.5f;
    c.Fill(shape::Union(shape::Capsule({cx - s, cy}, {cx + s, cy}, width * 0.5f),
                        shape::Capsule({cx, cy - s}, {cx, cy + s}, width * 0.5f)),
           color);
}

void PlayTriangle(Canvas& c, float cx, float cy, float size, Color color) {
    const float s = size * 0.5f;
    c.Fill(shape::Polygon({{cx - s * 0.7f, cy - s}, {cx + s, cy}, {cx - s * 0.7f, cy + s}}, size * 0.08f),
           color);
}

void PlaceWithShadow(Canvas& c, const Canvas& emoji, float cx, float cy, float shadowAlpha) {
    // The margin gives the blur room to spread; without it the shadow would be cut off straight at
    // the emoji's border.
    const int m = 12;
    Canvas shadow(emoji.Width() + 2 * m, emoji.Height() + 2 * m);
    shadow.DrawTinted(emoji, m, m, palette::Shadow, shadowAlpha);
    shadow.Blur(5);
    // Rounding to whole pixels lets the emoji be copied without resampling.
    const int x = static_cast<int>(std::lround(cx - emoji.Width() / 2.f));
    const int y = static_cast<int>(std::lround(cy - emoji.Height() / 2.f));
    // Subtracting m cancels the margin, so the shadow lines up with the emoji before it drops. The
    // drop is a thirtieth of the height but at least 2: 4 pixels for a height of 124.
    c.Draw(shadow, x - m, y - m + std::max(2, emoji.Height() / 30));
    c.Draw(emoji, x, y);
}

void RedDot(Canvas& c, float cx, float cy, float r) {
    c.Shadow(shape::Circle(cx, cy, r), 0, 1.5f, 3, palette::Shadow.WithAlpha(0.35f));
    c.Fill(shape::Circle(cx, cy, r), Color{1, 1, 1, 1});
    c.Fill(shape::Circle(cx, cy, r * 0.78f),
           Vertical(cy - r, Color::Hex(0xff7a7a), cy + r, Color::Hex(0xe8232f)));
    c.Fill(shape::Ellipse(cx - r * 0.2f, cy - r * 0.38f, r * 0.36f, r * 0.18f), Color{1, 1, 1, 0.55f});
}

Canvas Title(FontBook& fonts, const std::string& utf8, Script script, int pointSize, Color top, Color bottom,
             Color outline, int outlineWidth) {
    // The text is drawn twice, once with its outline and once plain. The plain glyphs are white so
    // that the gradient can be multiplied into them later.
    Canvas ring = fonts.Text(utf8, script, pointSize, outline, outlineWidth, outline);
    Canvas glyphs = fonts.Text(utf8, script, pointSize, Color{1, 1, 1, 1});
    if (ring.Width() == 0 || glyphs.Width() == 0) return {};
    const int m = 8;
    Canvas out(ring.Width() + 2 * m, ring.Height() + 2 * m);
    // At 124 points the shadow drops by 8, which uses up the margin m exactly. From 126 points on
    // the drop is 9 or more, so m would have to grow too.
    out.DrawTinted(ring, m, m + std::max(2, pointSize / 14), palette::Shadow, 0.45f);
    out.Draw(ring, m, m);
    // Colour the glyphs with the gradient over their own height.
    const SDL_Rect b = glyphs.OpaqueBounds();
    for (int y = 0; y < glyphs.Height(); ++y) {
        const float t = b.h > 0 ? std::clamp((y - b.y) / static_cast<float>(b.h), 0.f, 1.f) : 0.f;
        const Color col = top.Mix(bottom, t);
        for (int x = 0; x < glyphs.Width(); ++x) {
            float* p = glyphs.At(x, y);
            p[0] *= col.R, p[1] *= col.G, p[2] *= col.B;
        }
    }
    // The outline widens the first drawing on all sides, so the plain glyphs move in by its width
    // to sit in the middle of it.
    out.Draw(glyphs, m + outlineWidth, m + outlineWidth);
    return out;
}

void PasteFit(Canvas& c, const Canvas& pic, float cx, float cy, float maxW, float maxH) {
    // Also keeps the division by the width below away from zero.
    if (pic.Width() == 0) return;
    // The cap of 1 means a picture is shrunk when too large but not enlarged. A picture of 1000 by
    // 200 in a box of 840 by 200 gets k = 0.84 and becomes 840 by 168.
    const float k = std::min({1.f, maxW / pic.Width(), maxH / pic.Height()});
    // At least one pixel remains, so a very thin picture does not vanish when it is scaled down.
    const int w = std::max(1, static_cast<int>(std::lround(pic.Width() * k)));
    const int h = std::max(1, static_cast<int>(std::lround(pic.Height() * k)));
    c.Draw(pic, static_cast<int>(std::lround(cx - w / 2.f)), static_cast<int>(std::lround(cy - h / 2.f)), w,
           h);
}

}  // namespace widgets
}  // namespace assetgen
