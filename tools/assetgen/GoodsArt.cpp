#include "tools/assetgen/GoodsArt.h"

#include "tools/assetgen/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace assetgen {

namespace {

// Hue (degrees), saturation and value (0..1) of a straight colour, and back.
void ToHsv(float r, float g, float b, float& h, float& s, float& v) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    if (d <= 0) {
        h = 0;
    } else if (mx == r) {
        h = 60 * std::fmod((g - b) / d + 6, 6.f);
    } else if (mx == g) {
        h = 60 * ((b - r) / d + 2);
    } else {
        h = 60 * ((r - g) / d + 4);
    }
}

void FromHsv(float h, float s, float v, float& r, float& g, float& b) {
    h = std::fmod(std::fmod(h, 360.f) + 360.f, 360.f);
    const float c = v * s, x = c * (1 - std::fabs(std::fmod(h / 60, 2.f) - 1)), m = v - c;
    const int sector = static_cast<int>(h / 60) % 6;
    const float rs[6] = {c, x, 0, 0, x, c}, gs[6] = {x, c, c, x, 0, 0}, bs[6] = {0, 0, x, c, c, x};
    r = rs[sector] + m;
    g = gs[sector] + m;
    b = bs[sector] + m;
}

float HueGap(float a, float b) {
    const float d = std::fabs(std::fmod(a - b + 540.f, 360.f) - 180.f);
    return d;
}

// Applies a kind's look to its emoji (premultiplied pixels in place).
void Recolour(Canvas& item, const GoodsLook& look) {
    for (int y = 0; y < item.Height(); ++y) {
        for (int x = 0; x < item.Width(); ++x) {
            float* p = item.At(x, y);
            const float a = p[3];
            if (a <= 0.f) continue;
            float r = p[0] / a, g = p[1] / a, b = p[2] / a, h, s, v;
            ToHsv(r, g, b, h, s, v);
            if (s >= 0.15f) {
                // Fades the turn out over the last 10 degrees of the range, so edges stay smooth.
                if (look.HueWidth > 0) {
                    const float gap = HueGap(h, look.FromHue);
                    const float k = std::clamp((look.HueWidth - gap) / 10.f, 0.f, 1.f);
                    h += (look.ToHue - look.FromHue) * k;
                }
                s = std::min(1.f, s * look.Saturation);
            }
            v = std::min(1.f, v * look.Value);
            FromHsv(h, s, v, r, g, b);
            if (look.PaleTintAmount > 0) {
                // Near-white pixels (icing, wrappers) take the tint; coloured ones keep theirs.
                const float pale =
                    std::clamp((0.3f - s) / 0.3f, 0.f, 1.f) * std::clamp((v - 0.55f) / 0.3f, 0.f, 1.f);
                const float t = pale * look.PaleTintAmount;
                r += (look.PaleTint.R * v - r) * t;
                g += (look.PaleTint.G * v - g) * t;
                b += (look.PaleTint.B * v - b) * t;
            }
            if (look.BlushAmount > 0) {
                const float dx = (x + 0.5f) / item.Width() - 0.62f, dy = (y + 0.5f) / item.Height() - 0.66f;
                const float t =
                    look.BlushAmount * std::clamp(1 - std::sqrt(dx * dx + dy * dy) / 0.34f, 0.f, 1.f);
                r += (look.Blush.R * v - r) * t;
                g += (look.Blush.G * v - g) * t;
                b += (look.Blush.B * v - b) * t;
            }
            p[0] = r * a;
            p[1] = g * a;
            p[2] = b * a;
        }
    }
}

// The item on a larger transparent square with a ring of `width` pixels in `color` round its
// silhouette: pale items keep a clear edge on the cream face.
Canvas Outlined(const Canvas& item, float width, Color color) {
    const int m = static_cast<int>(std::ceil(width)) + 1;
    Canvas out(item.Width() + 2 * m, item.Height() + 2 * m);
    Canvas ring(out.Width(), out.Height());
    const int reach = static_cast<int>(std::ceil(width + 0.5f));
    for (int y = 0; y < ring.Height(); ++y) {
        for (int x = 0; x < ring.Width(); ++x) {
            float cover = 0;
            for (int dy = -reach; dy <= reach && cover < 1.f; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int sx = x - m + dx, sy = y - m + dy;
                    if (sx < 0 || sy < 0 || sx >= item.Width() || sy >= item.Height()) continue;
                    const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    const float w = std::clamp(width + 0.5f - d, 0.f, 1.f);
                    cover = std::max(cover, std::min(1.f, item.At(sx, sy)[3] * 1.6f) * w);
                }
            }
            float* p = ring.At(x, y);
            const float a = cover * color.A;
            p[0] = color.R * a, p[1] = color.G * a, p[2] = color.B * a, p[3] = a;
        }
    }
    out.Draw(ring, 0, 0);
    out.Draw(item, m, m);
    return out;
}

}  // namespace

const std::vector<GoodsKind>& GoodsArt::Kinds() {
    // Looks chosen at phone size (a tile about 50 px wide): the red apple read as the
    // strawberry, so kind 1 is the green apple; the pear turns golden with a red cheek beside
    // the green avocado (and away from the green apple); of the three pink sweets and soap the
    // soap turns lavender, the lollipop's swirl blue and the candy a deep red in pink paper;
    // the cupcake's cream icing turns pink, away from the popcorn's cream and red stripes;
    // pale lotion, bulb and banana are deepened. The outline does the rest.
    static const std::vector<GoodsKind> kinds = {
        {0x1F34F, "apple", {.Saturation = 1.1f}},
        {0x1F34C, "banana", {.Saturation = 1.25f, .Value = 0.97f}},
        {0x1F347, "grapes"},
        {0x1F955, "carrot"},
        {0x1F966, "broccoli"},
        {0x1F35E, "bread"},
        {0x1F9C0, "cheese"},
        {0x1F349, "watermelon"},
        {0x1F36F, "honey"},
        {0x1F369, "doughnut"},
        {0x1F9C3, "juice box"},
        {0x1F346, "eggplant"},
        {0x1F36D,
         "lollipop",
         {.FromHue = 330, .HueWidth = 40, .ToHue = 200, .Saturation = 1.3f, .Value = 0.95f}},
        {0x1F950, "croissant"},
        {0x1FAA3, "bucket"},
        {0x1F344, "mushroom"},
        {0x1F9F4, "lotion", {.Saturation = 1.25f, .Value = 0.82f}},
        {0x1F34D, "pineapple"},
        {0x1FAB4, "potted plant"},
        {0x1F9FC, "soap", {.FromHue = 340, .HueWidth = 45, .ToHue = 268, .Saturation = 1.5f, .Value = 0.9f}},
        {0x1F511, "key"},
        {0x1F951,
         "avocado",
         {.FromHue = 75, .HueWidth = 40, .ToHue = 95, .Saturation = 1.15f, .Value = 0.9f}},
        {0x1F34A, "tangerine"},
        {0x1F36C,
         "candy",
         {.Saturation = 1.6f,
          .Value = 0.92f,
          .PaleTint = Color::Hex(0xff6fae),
          .PaleTintAmount = 0.55f,
          .Scale = 1.12f}},
        {0x1F36B, "chocolate"},
        {0x23F0, "alarm clock"},
        {0x1F4A1, "light bulb", {.Saturation = 1.35f, .Value = 0.97f}},
        {0x1F9F8, "teddy bear"},
        {0x1F96B, "tin can"},
        {0x1F37F, "popcorn"},
        {0x1F9C1,
         "cupcake",
         {.FromHue = 30,
          .HueWidth = 28,
          .ToHue = -18,
          .Saturation = 2.2f,
          .Value = 0.97f,
          .PaleTint = Color::Hex(0xff7fb0),
          .PaleTintAmount = 0.6f}},
        {0x1FAD0, "blueberries"},
        {0x1F350,
         "pear",
         {.FromHue = 68,
          .HueWidth = 22,
          .ToHue = 48,
          .Saturation = 1.35f,
          .Blush = Color::Hex(0xe8402a),
          .BlushAmount = 0.9f,
          .Scale = 1.12f}},
        {0x1F353, "strawberry"},
    };
    return kinds;
}

Canvas GoodsArt::Tile(const GoodsKind& kind) {
    using namespace shape;
    const float w = TileWidth, h = TileHeight;
    // Drawn for a 150 px tile and scaled: stack positions on the shelf are 105 px apart.
    const float k = w / 150.f;
    const float r = 26.f * k;
    const float faceBottom = h - 22.f * k;  // the face; below it the tile's thickness shows
    Canvas c(TileWidth, TileHeight);
    // Soft contact shadow under the tile.
    c.Shadow(RoundRect(8 * k, 18 * k, w - 8 * k, h - 3 * k, r), 0, 0, 8 * k,
             palette::Shadow.WithAlpha(0.32f));
    // The base: the tile's thickness, a warm sand colour, darker at the bottom.
    c.Fill(RoundRect(3 * k, 12 * k, w - 3 * k, h - 6 * k, r), Color::Hex(0xa9875a));
    c.Fill(RoundRect(4.5f * k, 13 * k, w - 4.5f * k, h - 7.5f * k, r - 1.5f * k),
           Vertical(faceBottom - 20 * k, Color::Hex(0xf0d9ad), h - 8 * k, Color::Hex(0xd3b07a)));
    // The face, with a thin darker rim and a bright top edge.
    const Sdf face = RoundRect(3 * k, 3 * k, w - 3 * k, faceBottom, r);
    c.Fill(face, Color::Hex(0xd9c196));
    const Sdf faceInner = RoundRect(5 * k, 5 * k, w - 5 * k, faceBottom - 2 * k, r - 2 * k);
    c.Fill(faceInner,
           Vertical3(5 * k, Color::Hex(0xfffefa), Color::Hex(0xfff9ec), faceBottom, Color::Hex(0xf6ead0)));
    c.Fill(Subtract(faceInner, Translate(faceInner, 0, 3 * k)), Color{1, 1, 1, 0.9f});
    // A faint inner ring separates the item's area from the rim.
    c.Stroke(RoundRect(11 * k, 11 * k, w - 11 * k, faceBottom - 8 * k, r - 8 * k), 1.5f * k,
             Color::Hex(0xe9d8b4, 0.7f));

    // The item, with its outline about one pixel wide on a phone (two here).
    Canvas item = _fonts.Emoji(kind.CodePoint, static_cast<int>(std::lround(104 * k * kind.Look.Scale)));
    Recolour(item, kind.Look);
    widgets::PlaceWithShadow(c, Outlined(item, 2.6f, palette::Ink.WithAlpha(0.9f)), w / 2,
                             (3 * k + faceBottom) / 2, 0.25f);
    return c;
}

void GoodsArt::Generate() {
    const auto& kinds = Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        _out.Save("Atlas/Cells/cell_" + std::to_string(i + 1), Tile(kinds[i]), "cells");
    }
}

bool GoodsArt::WritePhoneSheet(const std::filesystem::path& root, const std::filesystem::path& file) {
    constexpr int Columns = 9, Gap = 8;
    const int tw = TileWidth / 2, th = TileHeight / 2;
    const int count = static_cast<int>(Kinds().size());
    const int rows = (count + Columns - 1) / Columns;
    // Two bands: the tiles as they are, then covered (the board's 0.4 grey tint).
    const int w = Gap + Columns * (tw + Gap), bandH = Gap + rows * (th + Gap);
    Canvas sheet(w, 2 * bandH);
    sheet.Fill(shape::RoundRect(-10, -10, static_cast<float>(w) + 10, static_cast<float>(2 * bandH) + 10, 0),
               Color::Hex(0x8c5e37));
    for (int band = 0; band < 2; ++band) {
        for (int i = 0; i < count; ++i) {
            const std::filesystem::path file =
                root / ("Atlas/Cells/cell_" + std::to_string(i + 1) + AssetWriter::Extension);
            Canvas tile = Canvas::Load(file.string());
            if (tile.Width() == 0) return false;
            if (band == 1) tile.Multiply({0.4f, 0.4f, 0.4f, 1});
            sheet.Draw(tile, Gap + (i % Columns) * (tw + Gap),
                       band * bandH + Gap + (i / Columns) * (th + Gap), tw, th);
        }
    }
    if (!sheet.SavePng(file.string())) return false;
    constexpr int Zoom = 3;
    Canvas big(sheet.Width() * Zoom, sheet.Height() * Zoom);
    for (int y = 0; y < big.Height(); ++y)
        for (int x = 0; x < big.Width(); ++x)
            std::copy_n(sheet.At(x / Zoom, y / Zoom), 4, big.At(x, y));
    std::filesystem::path zoomed = file;
    zoomed.replace_filename(file.stem().string() + "_x3.png");
    return big.SavePng(zoomed.string());
}

}  // namespace assetgen
