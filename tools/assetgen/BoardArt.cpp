#include "tools/assetgen/BoardArt.h"

#include "tools/assetgen/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace assetgen {
namespace {

using namespace shape;
constexpr float Pi = std::numbers::pi_v<float>;

// Repeatable value noise in 0..1 (integer hash, no library random generator), so that the
// pictures come out the same on every machine.
float Hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.f;
}

float Noise(float x, float y) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy), b = Hash(ix + 1, iy), c = Hash(ix, iy + 1), d = Hash(ix + 1, iy + 1);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Wood with long grain along x: base colour varied by stretched noise and fine streaks.
Paint Wood(Color light, Color dark, float y0, float y1, float seed) {
    return [=](float x, float y) {
        const float g = Noise(x / 90.f + seed, y / 7.f + seed * 3);
        const float streak = 0.5f + 0.5f * std::sin(y * 0.9f + Noise(x / 40.f, y / 20.f + seed) * 6.f);
        const float shade = std::clamp((y - y0) / (y1 - y0), 0.f, 1.f);
        Color base = light.Mix(dark, 0.15f + shade * 0.55f);
        base = base.Mix(dark, g * 0.25f + streak * 0.08f);
        return base;
    };
}

Canvas Mirrored(const Canvas& src) {
    Canvas out(src.Width(), src.Height());
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            std::copy_n(src.At(src.Width() - 1 - x, y), 4, out.At(x, y));
    return out;
}

}  // namespace

void BoardArt::Background() {
    Canvas bg(1080, 1920);
    const Color top = Color::Hex(0xaee6ef), bottom = Color::Hex(0x74c3dc), dot = Color::Hex(0xffffff);
    bg.Fill(RoundRect(-10, -10, 1090, 1930, 0), [=](float x, float y) {
        Color c = top.Mix(bottom, y / 1920.f);
        // Staggered soft dots make a quiet wallpaper behind the shelves.
        const float cell = 72.f;
        const float row = std::floor(y / cell);
        const float ox = std::fmod(row, 2.f) * cell * 0.5f;
        const float gx = std::fmod(x + ox, cell) - cell / 2, gy = std::fmod(y, cell) - cell / 2;
        const float d = std::sqrt(gx * gx + gy * gy);
        const float a = std::clamp(9.5f - d, 0.f, 1.f) * 0.16f;
        return c.Mix(dot, a);
    });
    // A soft light from above.
    bg.Fill(Ellipse(540, 160, 900, 520),
            RadialEllipse(540, 160, 900, 520, Color{1, 1, 1, 0.35f}, Color{1, 1, 1, 0}));
    _out.Save("Atlas/Board/background", bg, "board");

    // The same wallpaper as a seamless tile (two staggered rows of dots), repeated over a
    // canvas of any shape.
    Canvas tile(144, 144);
    const Color mid = top.Mix(bottom, 0.45f);
    tile.Fill(RoundRect(-10, -10, 164, 164, 0), [=](float x, float y) {
        const float cell = 72.f;
        const float row = std::floor(y / cell);
        const float ox = std::fmod(row, 2.f) * cell * 0.5f;
        const float gx = std::fmod(x + ox, cell) - cell / 2, gy = std::fmod(y, cell) - cell / 2;
        const float d = std::sqrt(gx * gx + gy * gy);
        const float a = std::clamp(9.5f - d, 0.f, 1.f) * 0.16f;
        return mid.Mix(dot, a);
    });
    _out.Save("Atlas/Board/wall_tile", tile, "board");
}

void BoardArt::Shelf() {
    using namespace palette;
    Canvas plank(480, 84);
    const Sdf front = RoundRect(2, 16, 478, 66, 10);
    plank.Shadow(front, 0, 8, 10, Shadow.WithAlpha(0.4f));
    // The top of the plank, seen from slightly above.
    const Sdf topFace = RoundRect(8, 4, 472, 26, 8);
    plank.Fill(Offset(topFace, 2), WoodDark);
    plank.Fill(topFace, Vertical(4, WoodLight.Lighter(0.25f), 26, WoodLight));
    plank.Fill(Offset(front, 2), WoodDark.Darker(0.2f));
    plank.Fill(front, Wood(WoodMid.Lighter(0.1f), WoodDark, 16, 66, 1.7f));
    plank.Fill(RoundRect(6, 18, 474, 24, 3), Color{1, 1, 1, 0.28f});
    _out.Save("Atlas/Board/shelf", plank, "board", {28, 40, 28, 30});

    Canvas cabinet(240, 240);
    const Sdf outer = RoundRect(6, 4, 234, 230, 30);
    cabinet.Shadow(outer, 0, 6, 12, Shadow.WithAlpha(0.4f));
    cabinet.Fill(Offset(outer, 2), WoodDark.Darker(0.3f));
    cabinet.Fill(outer, Wood(WoodMid, WoodDark, 4, 230, 4.1f));
    cabinet.Stroke(RoundRect(10, 8, 230, 226, 26), 2, Color{1, 1, 1, 0.25f});
    const Sdf back = RoundRect(30, 28, 210, 206, 14);
    cabinet.Fill(Offset(back, 2), WoodDark.Darker(0.4f));
    cabinet.Fill(back, Vertical(28, Color::Hex(0x9a6a3e), 206, Color::Hex(0x7d5230)));
    _out.Save("Atlas/Board/cabinet", cabinet, "board", {64, 64, 64, 64});
}

void BoardArt::Box() {
    using namespace palette;
    // The box bar: a deep tray with a rounded wooden frame; slots sit inside it.
    Canvas box(300, 240);
    const Sdf outer = RoundRect(6, 6, 294, 228, 40);
    box.Shadow(outer, 0, 8, 14, Shadow.WithAlpha(0.45f));
    box.Fill(Offset(outer, 2), Color::Hex(0x4a2a12));
    box.Fill(outer, Wood(Color::Hex(0xb06f3a), Color::Hex(0x6a3d1c), 6, 228, 7.3f));
    box.Stroke(RoundRect(10, 10, 290, 224, 36), 2.5f, Color{1, 1, 1, 0.3f});
    widgets::Well(box, 26, 24, 274, 208, 28, Color::Hex(0x6b4426));
    _out.Save("Atlas/Board/box", box, "board", {72, 80, 72, 72});

    // The box's warning glow, drawn behind the box and tinted at run time: solid inside a rounded
    // rectangle 50 px in from the edges (where the box's frame sits), fading out over the 50 px
    // round it. The fade follows the distance from the rectangle, so the edges between the
    // corners are the same all along and stretch cleanly.
    Canvas glow(240, 240);
    const Sdf core = RoundRect(50, 50, 190, 190, 44);
    glow.Fill(Offset(core, 50), [&core](float x, float y) {
        const float d = std::max(0.f, core(x, y)) / 50.f;
        const float fade = (1 - d) * (1 - d);
        return Color{1, 1, 1, std::clamp(fade * (1.1f - 0.1f * d), 0.f, 1.f)};
    });
    _out.Save("Atlas/Board/box_glow", glow, "board", {94, 94, 94, 94});

    Canvas slot(150, 170);
    widgets::Well(slot, 4, 4, 146, 162, 26, Color::Hex(0x8a5d38));
    _out.Save("Atlas/Board/slot", slot, "board");

    // The extra slot that can be bought: a lighter dashed well with a plus and a coin.
    Canvas add(150, 170);
    widgets::Well(add, 4, 4, 146, 162, 26, Color::Hex(0xb5875c));
    const Sdf rim = RoundRect(14, 14, 136, 152, 18);
    add.Stroke(rim, 3, Color{1, 1, 1, 0.55f});
    add.Shadow(Circle(75, 78, 34), 0, 3, 5, Shadow.WithAlpha(0.35f));
    widgets::RoundButton3D(add, 75, 78, 34, Tone::Green(), 6);
    widgets::Plus(add, 75, 75, 30, 10, Color{1, 1, 1, 1});
    widgets::Coin(add, 112, 130, 18);
    _out.Save("Atlas/Board/slot_add", add, "board");
}

void BoardArt::Table() {
    using namespace palette;
    Canvas table(300, 220);
    const Sdf top = RoundRect(6, 6, 294, 200, 36);
    table.Shadow(top, 0, 8, 12, Shadow.WithAlpha(0.4f));
    // The table's front edge shows below its top.
    table.Fill(RoundRect(6, 20, 294, 212, 36), WoodDark.Darker(0.25f));
    table.Fill(Offset(top, 2), WoodDark);
    table.Fill(top, Wood(WoodLight.Lighter(0.15f), WoodMid, 6, 200, 9.9f));
    table.Stroke(RoundRect(12, 12, 288, 194, 30), 2, Color{1, 1, 1, 0.35f});
    _out.Save("Atlas/Board/table", table, "board", {64, 72, 64, 64});

    Canvas slot(150, 170);
    const Sdf mat = RoundRect(6, 6, 144, 160, 26);
    slot.Fill(Translate(mat, 0, 2), Color{1, 1, 1, 0.35f});
    slot.Fill(mat, Color::Hex(0x7a4e2a, 0.35f));
    slot.Stroke(RoundRect(14, 14, 136, 152, 18), 3, Color{1, 1, 1, 0.35f});
    _out.Save("Atlas/Board/table_slot", slot, "board");
}

void BoardArt::Curtain() {
    // The left half; the right half is its mirror image. The halves overlap in the middle
    // when closed (their centres sit 340 units either side of the board's centre).
    constexpr int W = 760, H = 1250;
    Canvas left(W, H);
    const Color velvet = Color::Hex(0xd2203a), deep = Color::Hex(0x6e0a1c), shine = Color::Hex(0xff6a78);
    const Color goldA = Color::Hex(0xffe28a), goldB = Color::Hex(0xd99a1e);
    // Scalloped lower hem: the curtain hangs in folds, each fold a little lower in its middle.
    const float fold = 95.f;
    const Sdf cloth = [=](float x, float y) {
        const float hem = H - 70 + 14 * std::cos((x / fold) * 2 * Pi);
        return std::max({-x, x - W, -y, y - hem});
    };
    left.Shadow(cloth, 10, 0, 24, palette::Shadow.WithAlpha(0.45f));
    left.Fill(cloth, [=](float x, float y) {
        const float phase = std::cos((x / fold) * 2 * Pi);
        const float light = std::pow(0.5f + 0.5f * phase, 0.7f);
        Color c = deep.Mix(velvet, 0.25f + 0.75f * light);
        if (phase > 0.8f) c = c.Mix(shine, (phase - 0.8f) * 1.2f);
        // Darker towards the top, where the folds gather.
        return c.Darker(0.18f * std::clamp(1 - y / 500.f, 0.f, 1.f));
    });
    // Gold trim along the hem and the inner edge.
    const Sdf hemBand = [=](float x, float y) {
        const float hem = H - 70 + 14 * std::cos((x / fold) * 2 * Pi);
        return std::max({-x, x - W, std::fabs(y - (hem - 16)) - 16});
    };
    left.Fill(hemBand, Vertical(H - 110, goldA, H - 40, goldB));
    for (int i = 0; i < 40; ++i) {
        // Little tassels hanging from the hem.
        const float x = 10 + i * 19.f;
        const float hem = H - 70 + 14 * std::cos((x / fold) * 2 * Pi);
        left.Fill(Capsule({x, hem}, {x, hem + 24}, 4), Vertical(hem, goldB, hem + 24, goldA.Darker(0.1f)));
    }
    left.Fill(RoundRect(W - 30, 0, W, H - 60, 0), Vertical(0, goldA, H, goldB));
    left.Fill(RoundRect(W - 26, 0, W - 20, H - 60, 0), Color{1, 1, 1, 0.35f});
    // The pelmet across the top.
    left.Fill(RoundRect(-20, 0, W + 20, 110, 0), Vertical(0, deep, 110, velvet.Darker(0.2f)));
    for (int i = 0; i < 9; ++i) {
        const float cx = i * fold + fold / 2;
        left.Fill(Circle(cx, 106, fold / 2), Vertical(70, velvet.Darker(0.1f), 160, deep));
    }
    left.Fill(RoundRect(-20, 96, W + 20, 112, 0), Vertical(96, goldA, 112, goldB));
    left.Fill(RoundRect(-20, 0, W + 20, 22, 0), Vertical(0, goldA, 22, goldB));
    _out.Save("Atlas/Board/curtain_left", left, "board");
    _out.Save("Atlas/Board/curtain_right", Mirrored(left), "board");
}

void BoardArt::Generate() {
    Background();
    Shelf();
    Box();
    Table();
    Curtain();
}

}  // namespace assetgen
