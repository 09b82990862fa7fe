/*
 * Paints the general interface pictures: panels, buttons, bubbles, bars, badges, icons and the
 * main screen's controls. Generate calls one method per group, and each of them draws on local
 * canvases and hands every finished picture to the writer, so no group depends on another's
 * result. Small helpers build the curved arrows and give the tool icons their common outline and
 * shading. Within a picture the order of calls is the layering: shadow first, then the outline or
 * rim, the body, and the highlights or symbols on top.
 */
#include "tools/assetgen/UiArt.h"

#include "tools/assetgen/Widgets.h"

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {
namespace {

using namespace shape;
constexpr float Pi = std::numbers::pi_v<float>;
float Deg(float d) {
    return d * Pi / 180.f;
}

// An arc with an arrow head at its a1 end, pointing the way the arc runs (counter-clockwise).
Sdf ArcArrow(float cx, float cy, float r, float hw, float a0, float a1, float headLen, float headHalf) {
    // The sine is subtracted because y grows downwards while angles run counter-clockwise. With a1
    // at 90 degrees the end point is (cx, cy - r), the top of the ring; the travel direction is
    // (-1, 0), to the left, and the outward normal is (0, -1), up.
    const float px = cx + r * std::cos(a1), py = cy - r * std::sin(a1);
    const float dx = -std::sin(a1), dy = -std::cos(a1);  // direction of travel at a1
    const float nx = std::cos(a1), ny = -std::sin(a1);   // outward normal
    const Point tip{px + dx * headLen, py + dy * headLen};
    // The head's base lies across the band at its end, headHalf to each side, so headHalf must
    // exceed hw for the head to stand out from the band. The tip lies headLen beyond a1, and
    // callers have to leave that much room after the arc.
    const Point b0{px + nx * headHalf, py + ny * headHalf};
    const Point b1{px - nx * headHalf, py - ny * headHalf};
    return Union(Arc(cx, cy, r, hw, a0, a1), Polygon({b0, tip, b1}, 2.f));
}

// Paints an icon shape the way all tool icons look: dark outline, gradient body, highlight.
void OutlinedShape(Canvas& c, const Sdf& s, float y0, float y1, Color top, Color bottom, float outline) {
    c.Shadow(s, 0, 3, 4, palette::Shadow.WithAlpha(0.3f));
    // The outline is the whole shape grown and painted underneath; the body then covers all but a
    // rim of that width.
    c.Fill(Offset(s, outline), palette::Ink);
    c.Fill(s, Vertical(y0, top, y1, bottom));
    // Taking away a copy moved up by 3 px leaves a thin band along the lower edges, which is
    // darkened. The next line moves the copy down instead and so lights the upper edges.
    c.Fill(Intersect(s, Subtract(s, Translate(s, 0, -3))), Color{0, 0, 0, 0.12f});
    c.Fill(Intersect(s, Subtract(s, Translate(s, 0, 3))), Color{1, 1, 1, 0.6f});
}

Canvas EmojiIcon(FontBook& fonts, char32_t cp, int size, int emojiSize) {
    Canvas c(size, size);
    widgets::PlaceWithShadow(c, fonts.Emoji(cp, emojiSize), size / 2.f, size / 2.f - 1, 0.3f);
    return c;
}

}  // namespace

Canvas UiArt::UndoIcon(int size) {
    Canvas c(size, size);
    // Coordinates are laid out on a 120 px square and multiplied by k, so a size of 60 gives k =
    // 0.5.
    const float k = size / 120.f;
    // The band sweeps 242 degrees, from the lower right over the top to the left side, where the
    // head points almost straight down.
    const Sdf arrow = ArcArrow(64 * k, 68 * k, 30 * k, 10 * k, Deg(-70), Deg(172), 26 * k, 22 * k);
    OutlinedShape(c, arrow, 20 * k, 110 * k, Color::Hex(0xffe45c), Color::Hex(0xff9a1f), 5 * k);
    return c;
}

Canvas UiArt::RefreshIcon(int size) {
    Canvas c(size, size);
    const float k = size / 120.f;
    const float cx = 60 * k, cy = 60 * k, r = 32 * k, hw = 9.5f * k;
    const Sdf a = ArcArrow(cx, cy, r, hw, Deg(15), Deg(150), 24 * k, 20 * k);
    // The second arrow is the first turned by half a circle: 15 + 180 = 195 and 150 + 180 = 330.
    // The 45 degree gaps between the arcs measure about 25 px along the radius of 32 and hold the
    // 24 px heads.
    const Sdf b = ArcArrow(cx, cy, r, hw, Deg(195), Deg(330), 24 * k, 20 * k);
    // Both arrows are painted as one shape; painted singly, the outline of the second could cover
    // part of the first one's body.
    OutlinedShape(c, Union(a, b), 14 * k, 106 * k, Color::Hex(0xb4f06a), Color::Hex(0x33b24a), 5 * k);
    return c;
}

Canvas UiArt::RemoveIcon(int size) {
    Canvas c(size, size);
    const float k = size / 120.f;
    // Three small tiles leaving the box, lifted by an arrow.
    for (int i = 0; i < 3; ++i) {
        // The tiles start at x = 18, 47 and 76, and the middle one sits 6 higher. They are 27 wide
        // with 2 between them, less than the outline of 4, so each tile's outline laps over the
        // edge of the tile before it.
        const float x0 = (18 + i * 29) * k, y0 = (66 - (i == 1 ? 6 : 0)) * k;
        const Sdf tile = RoundRect(x0, y0, x0 + 27 * k, y0 + 33 * k, 7 * k);
        c.Shadow(tile, 0, 3 * k, 4 * k, palette::Shadow.WithAlpha(0.3f));
        c.Fill(Offset(tile, 4 * k), palette::Ink);
        c.Fill(tile, Vertical(y0, Color::Hex(0xfffdf5), y0 + 33 * k, Color::Hex(0xe8cf9e)));
        const Color dots[3] = {Color::Hex(0xff5a4f), Color::Hex(0x4fb0ff), Color::Hex(0x59c93b)};
        c.Fill(Circle(x0 + 13.5f * k, y0 + 15 * k, 7 * k), dots[i]);
    }
    // The shaft's upper end lies inside the head, so its round cap does not show. The arrow comes
    // after the tiles because its lower end and outline reach into the middle tile's outline.
    const Sdf arrow = Union(Capsule({60 * k, 50 * k}, {60 * k, 28 * k}, 7 * k),
                            Polygon({{40 * k, 34 * k}, {60 * k, 10 * k}, {80 * k, 34 * k}}, 2.5f * k));
    OutlinedShape(c, arrow, 8 * k, 56 * k, Color::Hex(0xff9fd0), Color::Hex(0xe8407f), 4.5f * k);
    return c;
}

void UiArt::Panels() {
    Canvas white(4, 4);
    // The rectangle overshoots the canvas by 1 px on each side, which keeps its softened edge
    // outside and leaves all 16 pixels fully white.
    white.Fill(RoundRect(-1, -1, 5, 5, 0), Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/white", white, "ui");

    Canvas panel(200, 200);
    widgets::Panel(panel, 14, 10, 186, 180, 44, 18);
    _out.Save("Atlas/UI/panel", panel, "ui", {64, 76, 64, 62});

    Canvas inner(120, 120);
    widgets::Well(inner, 4, 4, 116, 116, 26, Color::Hex(0xf3ddb3));
    _out.Save("Atlas/UI/panel_inner", inner, "ui", {36, 36, 36, 36});

    // Title ribbon: a red band with folded tails at both ends.
    Canvas ribbon(600, 140);
    const Color band0 = Color::Hex(0xff7a5c), band1 = Color::Hex(0xe23a3f), tail = Color::Hex(0xc02a34),
                fold = Color::Hex(0x7d1820);
    for (int side = 0; side < 2; ++side) {
        // Both tails use the left tail's coordinates; for side 1, X(4) becomes 596. Mirroring
        // reverses the order of the corners, which Polygon accepts.
        auto X = [side](float x) { return side == 0 ? x : 600 - x; };
        const Sdf t = Polygon({{X(4), 46}, {X(96), 46}, {X(96), 128}, {X(4), 128}, {X(30), 87}}, 3);
        ribbon.Shadow(t, 0, 5, 8, palette::Shadow.WithAlpha(0.3f));
        ribbon.Fill(Offset(t, 3), tail.Darker(0.35f));
        ribbon.Fill(t, Vertical(46, tail.Lighter(0.1f), 128, tail));
        // The fold's lower part shows beneath the band, whose body ends at y = 110, as the shaded
        // underside joining band and tail.
        ribbon.Fill(Polygon({{X(70), 108}, {X(96), 128}, {X(96), 108}}), fold);
    }
    // The band starts at x = 64 while the tails run in to 96, so painting it last covers their
    // inner ends.
    const Sdf bandShape = RoundRect(64, 14, 536, 110, 16);
    ribbon.Shadow(bandShape, 0, 6, 10, palette::Shadow.WithAlpha(0.35f));
    ribbon.Fill(Offset(bandShape, 3), band1.Darker(0.35f));
    ribbon.Fill(bandShape, Vertical(14, band0, 110, band1));
    ribbon.Fill(RoundRect(80, 22, 520, 54, 14),
                Vertical(22, Color{1, 1, 1, 0.42f}, 54, Color{1, 1, 1, 0.08f}));
    ribbon.Stroke(RoundRect(72, 22, 528, 102, 10), 2, Color{1, 1, 1, 0.35f});
    _out.Save("Atlas/UI/panel_title", ribbon, "ui", {120, 60, 120, 60});
}

void UiArt::Buttons() {
    const std::pair<const char*, Tone> tones[] = {{"green", Tone::Green()},  {"orange", Tone::Orange()},
                                                  {"blue", Tone::Blue()},    {"grey", Tone::Grey()},
                                                  {"red", Tone::Red()},      {"purple", Tone::Purple()},
                                                  {"yellow", Tone::Yellow()}};
    // The first member of each pair ends the file names, so one row yields both a btn_ and a
    // btn_round_ picture in the same tone.
    for (const auto& [name, tone] : tones) {
        Canvas b(240, 124);
        widgets::Button3D(b, 2, 2, 238, 122, 44, tone, 13);
        _out.Save(std::string("Atlas/UI/btn_") + name, b, "ui", {60, 60, 60, 48});
        Canvas r(144, 144);
        widgets::RoundButton3D(r, 72, 72, 68, tone, 11);
        _out.Save(std::string("Atlas/UI/btn_round_") + name, r, "ui");
    }
}

void UiArt::Bubbles() {
    Canvas tip(240, 120);
    const Sdf tipShape = RoundRect(2, 2, 238, 118, 40);
    tip.Fill(tipShape, Color::Hex(0x2b1a0c, 0.82f));
    tip.Stroke(RoundRect(4, 4, 236, 116, 38), 2, Color{1, 1, 1, 0.18f});
    _out.Save("Atlas/UI/poptip", tip, "ui", {48, 46, 48, 46});

    const Color ring = Color::Hex(0xf2901f);
    Canvas bubble(220, 124);
    const Sdf b = RoundRect(6, 4, 214, 112, 32);
    bubble.Shadow(b, 0, 5, 8, palette::Shadow.WithAlpha(0.28f));
    // The whole shape is filled with the ring colour and then covered by itself shrunk by 4 px,
    // which leaves an even ring. The inner gradient runs from 8 to 108, exactly the height of the
    // shrunk shape.
    bubble.Fill(b, ring);
    bubble.Fill(Offset(b, -4), Vertical(8, Color{1, 1, 1, 1}, 108, Color::Hex(0xfff3da)));
    _out.Save("Atlas/UI/bubble", bubble, "ui", {44, 50, 44, 40});

    // The bubble's tail: laid over the bubble's lower edge, its white top hides the ring there.
    Canvas tail(60, 40);
    tail.Fill(Polygon({{2, 0}, {58, 0}, {30, 36}}, 2), ring);
    // The inner triangle starts above the canvas, so the ring colour is left only along the two
    // slanted sides. Its fill equals the last colour of the bubble's gradient, so the two pictures
    // join without a visible seam; change both together.
    tail.Fill(Polygon({{9, -2}, {51, -2}, {30, 27}}, 1), Color::Hex(0xfff3da));
    _out.Save("Atlas/UI/bubble_tail", tail, "ui");
}

void UiArt::Bars() {
    Canvas back(160, 48);
    const Sdf bs = RoundRect(1, 1, 159, 47, 23);
    // Painted before the body and 1 px lower, this leaves a thin light line under the bar.
    back.Fill(Translate(bs, 0, 1), Color{1, 1, 1, 0.5f});
    back.Fill(bs, Color::Hex(0x4a2c12, 0.75f));
    // The part of the bar not covered by its copy moved down 5 px is a band along the top,
    // darkened so that the bar looks sunk in.
    back.Fill(Intersect(bs, Subtract(bs, Translate(bs, 0, 5))), Color::Hex(0x000000, 0.25f));
    _out.Save("Atlas/UI/progress_back", back, "ui", {24, 23, 24, 23});

    const std::pair<const char*, std::pair<Color, Color>> fills[] = {
        {"progress_fill", {Color::Hex(0xc2f562), Color::Hex(0x47b82c)}},
        {"progress_fill_orange", {Color::Hex(0xffe066), Color::Hex(0xff8f1f)}},
    };
    for (const auto& [name, cols] : fills) {
        Canvas f(160, 48);
        // The fill has the same canvas size as the bar's back but is inset further, from 4 to 156
        // against 1 to 159. Laid one on the other at equal size, they leave 3 px of the back
        // visible all round.
        const Sdf fs = RoundRect(4, 4, 156, 44, 20);
        f.Fill(fs, cols.second.Darker(0.3f));
        f.Fill(Offset(fs, -2), Vertical(6, cols.first, 42, cols.second));
        f.Fill(RoundRect(14, 9, 146, 21, 6), Color{1, 1, 1, 0.45f});
        _out.Save(std::string("Atlas/UI/") + name, f, "ui", {24, 23, 24, 23});
    }

    Canvas counter(240, 80);
    const Sdf cs = RoundRect(2, 4, 238, 76, 36);
    counter.Fill(Translate(cs, 0, 2), Color{1, 1, 1, 0.35f});
    counter.Fill(cs, Color::Hex(0x3d230c, 0.55f));
    counter.Fill(Intersect(cs, Subtract(cs, Translate(cs, 0, 5))), Color::Hex(0x000000, 0.22f));
    _out.Save("Atlas/UI/counter", counter, "ui", {40, 39, 40, 39});

    Canvas ticker(240, 72);
    ticker.Fill(RoundRect(0, 0, 240, 72, 36), Color::Hex(0x1c1208, 0.55f));
    _out.Save("Atlas/UI/ticker", ticker, "ui", {36, 35, 36, 35});

    Canvas input(240, 96);
    const Sdf is = RoundRect(2, 2, 238, 94, 22);
    input.Fill(is, Color::Hex(0xd8c39a));
    input.Fill(Offset(is, -3), Color{1, 1, 1, 1});
    // The inner shadow is cut from the shrunk field and not from the full shape, so the frame
    // keeps its plain colour. The field starts at y = 5, and the shadow fills its first 5 px.
    input.Fill(Intersect(Offset(is, -3), Subtract(Offset(is, -3), Translate(Offset(is, -3), 0, 5))),
               Color::Hex(0x000000, 0.1f));
    _out.Save("Atlas/UI/input", input, "ui", {32, 32, 32, 32});
}

void UiArt::Badges() {
    Canvas dot(44, 44);
    widgets::RedDot(dot, 22, 21, 19);
    _out.Save("Atlas/UI/red_dot", dot, "ui");

    Canvas add(60, 60);
    add.Shadow(Circle(30, 30, 27), 0, 2, 3, palette::Shadow.WithAlpha(0.35f));
    add.Fill(Circle(30, 30, 27), Color{1, 1, 1, 1});
    // The green disc is 4 px smaller in radius than the white one below it, which leaves a white
    // ring. The gradient runs from 30 - 23 = 7 to 30 + 23 = 53, the disc's own top and bottom.
    add.Fill(Circle(30, 30, 23), Vertical(7, Color::Hex(0x8ee65a), 53, Color::Hex(0x3aa82a)));
    widgets::Plus(add, 30, 30, 24, 8, Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/badge_add", add, "ui");

    Canvas count(60, 60);
    widgets::RedDot(count, 30, 30, 27);
    _out.Save("Atlas/UI/badge_count", count, "ui");

    Canvas video(80, 64);
    const Sdf cam = RoundRect(4, 6, 76, 58, 14);
    video.Shadow(cam, 0, 2, 4, palette::Shadow.WithAlpha(0.35f));
    video.Fill(cam, Color{1, 1, 1, 1});
    video.Fill(Offset(cam, -3.5f), Vertical(6, Color::Hex(0xc08cff), 58, Color::Hex(0x7a3fe0)));
    video.Fill(RoundRect(12, 12, 68, 26, 7), Color{1, 1, 1, 0.3f});
    widgets::PlayTriangle(video, 42, 32, 28, Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/video", video, "ui");

    Canvas close(100, 100);
    close.Shadow(Circle(50, 50, 44), 0, 4, 6, palette::Shadow.WithAlpha(0.35f));
    widgets::RoundButton3D(close, 50, 48, 44, Tone::Red(), 7);
    // The dark cross lies 2.5 px below the white one and must come first, so that only its lower
    // edges remain as a shadow.
    widgets::Cross(close, 50, 46 + 1.5f, 32, 12, palette::Shadow.WithAlpha(0.35f));
    widgets::Cross(close, 50, 45, 32, 12, Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/close", close, "ui");

    Canvas check(64, 64);
    check.Shadow(Circle(32, 32, 28), 0, 2, 3, palette::Shadow.WithAlpha(0.3f));
    check.Fill(Circle(32, 32, 28), Color{1, 1, 1, 1});
    check.Fill(Circle(32, 32, 24), Vertical(8, Color::Hex(0x8ee65a), 56, Color::Hex(0x3aa82a)));
    widgets::Check(check, 32, 33, 26, 8, Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/check", check, "ui");

    Canvas lock(72, 80);
    // The padlock has the same shapes and colours as the one on the locked pile in MoneyArt.cpp; a
    // change here has to be made there too if they are to stay alike.
    const Sdf shackle = Arc(36, 34, 17, 5.5f, Deg(0), Deg(180));
    const Sdf shackleLegs = Union(Capsule({19, 34}, {19, 42}, 5.5f), Capsule({53, 34}, {53, 42}, 5.5f));
    const Sdf sh = Union(shackle, shackleLegs);
    lock.Fill(Offset(sh, 3), palette::Ink);
    lock.Fill(sh, Vertical(14, Color::Hex(0xe8ecf0), 44, Color::Hex(0x9aa3ad)));
    const Sdf body = RoundRect(10, 38, 62, 76, 10);
    // The body's shadow is cast after the shackle is painted, so it also falls on the shackle's
    // legs.
    lock.Shadow(body, 0, 2, 3, palette::Shadow.WithAlpha(0.3f));
    lock.Fill(Offset(body, 3), palette::Ink);
    lock.Fill(body, Vertical(38, palette::CoinLight, 76, palette::CoinDark));
    lock.Fill(Union(Circle(36, 53, 5.5f), Capsule({36, 55}, {36, 65}, 3)), palette::Ink);
    _out.Save("Atlas/UI/lock", lock, "ui");

    Canvas arrow(64, 64);
    // Both strokes end at (32, 42), where their round ends merge into one smooth corner.
    const Sdf chevron = Union(Capsule({16, 24}, {32, 42}, 6), Capsule({32, 42}, {48, 24}, 6));
    arrow.Fill(Offset(chevron, 3), palette::Ink.WithAlpha(0.75f));
    arrow.Fill(chevron, Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/arrow_down", arrow, "ui");

    // The winners list: three lines with their bullets, in the chevron's white and ink, so that
    // it reads as "see them all" beside the ticker's own chevron.
    Canvas list(64, 64);
    // Starts the union with the first bullet because calling an empty std::function throws. The
    // loop adds the same bullet again at y = 18, which changes nothing.
    Sdf rows = Circle(15, 18, 5.5f);
    for (float y : {18.f, 32.f, 46.f})
        rows = Union(rows, Union(Circle(15, y, 5.5f), Capsule({27, y}, {50, y}, 4.5f)));
    // The rows are 14 px apart and a bullet with its outline is 17 px high, so neighbouring
    // outlines run together. Outlining the whole union at once keeps the ink from covering a
    // neighbour's white.
    list.Fill(Offset(rows, 3), palette::Ink.WithAlpha(0.75f));
    list.Fill(rows, Color{1, 1, 1, 1});
    _out.Save("Atlas/UI/winners_list", list, "ui");

    Canvas coin(96, 96);
    widgets::Coin(coin, 48, 46, 43);
    _out.Save("Atlas/UI/coin", coin, "ui");

    Canvas pile(220, 180);
    // Listed from back to front, since later coins cover earlier ones: the upper three first, then
    // the lower three.
    const float spots[][2] = {{70, 72}, {150, 72}, {110, 60}, {50, 112}, {110, 118}, {170, 112}};
    for (const auto& s : spots)
        widgets::Coin(pile, s[0], s[1], 44);
    _out.Save("Atlas/UI/coin_pile", pile, "ui");

    // The gold balance's icon when the country has no picture of its own: a plain banknote.
    Canvas gold(110, 110);
    // The star takes the place of a currency mark and is passed by pointer, so it must outlive the
    // Banknote call.
    Canvas star(40, 40);
    star.Fill(Star(20, 21, 18, 8, 5, 1.5f), palette::NoteDark);
    widgets::Banknote(gold, 55, 55, 100, 62, Deg(-8), &star);
    _out.Save("Atlas/UI/gold", gold, "ui");

    // Light rays behind rewards; they spin, so they are symmetric around the centre.
    Canvas glow(512, 512);
    glow.Fill(Circle(256, 256, 256), [](float x, float y) {
        const float dx = x - 256, dy = y - 256;
        const float r = std::sqrt(dx * dx + dy * dy) / 256.f;
        const float a = std::atan2(dy, dx);
        // The cosine peaks 12 times per turn, one ray every 30 degrees. The factor must stay a
        // whole number, or a seam would show where atan2 jumps from Pi to -Pi. The cube narrows
        // the rays: 7.5 degrees off a peak the value is already down to 0.125.
        const float ray = std::pow(0.5f + 0.5f * std::cos(12 * a), 3.f);
        // Clamping at 0 comes before the power because a negative base with a fractional exponent
        // gives NaN, and pixels at the rim can have r slightly above 1.
        const float fade = std::pow(std::max(0.f, 1 - r), 1.6f);
        const float core = std::pow(std::max(0.f, 1 - r * 1.6f), 2.f);
        // At the centre a ray's peak adds up to 0.85 + 0.7 = 1.55, hence the cap at 1. The core
        // ends at r = 0.625, and beyond it only the rays remain.
        return Color{1.f, 0.93f, 0.55f, std::min(1.f, ray * fade * 0.85f + core * 0.7f)};
    });
    _out.Save("Atlas/UI/glow", glow, "ui");

    Canvas sparkle(96, 96);
    const Sdf four = Star(48, 48, 44, 9, 4, 1);
    // The halo's alpha reaches 0 exactly at the circle's radius, so no edge is seen around the
    // star.
    sparkle.Fill(Circle(48, 48, 30),
                 Radial(48, 48, 30, Color{1, 0.95f, 0.6f, 0.7f}, Color{1, 0.95f, 0.6f, 0}));
    sparkle.Fill(four, Radial(48, 48, 44, Color{1, 1, 1, 1}, Color{1, 0.85f, 0.3f, 1}));
    _out.Save("Atlas/UI/sparkle", sparkle, "ui");

    // The pop where three alike vanish: a ten-point starburst, warm gold at the heart and orange
    // at the tips, with a darker orange rim so that it reads over the cream tiles.
    Canvas burst(192, 192);
    const Sdf rays = Star(96, 96, 90, 52, 10, 4);
    burst.Fill(Offset(rays, 3), Color::Hex(0xe8670c));
    burst.Fill(rays, Radial(96, 96, 90, Color::Hex(0xfff27a), Color::Hex(0xff8f1f)));
    // The inner star has the same centre and number of points as the outer one, so their tips line
    // up.
    burst.Fill(Star(96, 96, 58, 36, 10, 3), Radial(96, 96, 58, Color::Hex(0xfffbc4), Color::Hex(0xffd23c)));
    _out.Save("Atlas/UI/burst", burst, "ui");
}

void UiArt::Icons() {
    const std::pair<const char*, char32_t> icons[] = {
        {"icon_task", 0x1F4CB},      {"icon_ranking", 0x1F3C6}, {"icon_withdraw", 0x1F4B5},
        {"icon_settings", 0x2699},   {"icon_info", 0x1FAAA},    {"icon_gift", 0x1F381},
        {"icon_calendar", 0x1F4C5},  {"icon_music", 0x1F3B5},   {"icon_sound", 0x1F50A},
        {"icon_trophy_cup", 0x1F3C5}};
    for (const auto& [name, cp] : icons)
        _out.Save(std::string("Atlas/UI/") + name, EmojiIcon(_fonts, cp, 120, 100), "ui");
    Canvas replay(120, 120);
    // The end angle is 40 degrees plus a full turn, which keeps it above the start and makes the
    // sweep 280 degrees. The head is placed correctly all the same, because sine and cosine repeat
    // every 360 degrees.
    const Sdf loop = ArcArrow(60, 62, 32, 10, Deg(120), Deg(400), 26, 21);
    OutlinedShape(replay, loop, 16, 104, Color::Hex(0x7fd7ff), Color::Hex(0x2f86e8), 5);
    _out.Save("Atlas/UI/icon_replay", replay, "ui");
}

void UiArt::MainPanel() {
    _out.Save("Atlas/MainPanel/remove", RemoveIcon(120), "ui");
    _out.Save("Atlas/MainPanel/undo", UndoIcon(120), "ui");
    _out.Save("Atlas/MainPanel/refresh", RefreshIcon(120), "ui");

    Canvas toolBack(184, 184);
    toolBack.Shadow(RoundRect(8, 12, 176, 180, 44), 0, 4, 8, palette::Shadow.WithAlpha(0.35f));
    widgets::Button3D(toolBack, 6, 4, 178, 176, 46, Tone::Blue(), 14);
    _out.Save("Atlas/MainPanel/tool_back", toolBack, "ui");

    struct Side {
        const char* Name;
        Tone T;
        char32_t Icon;
    };
    // The first five buttons show the same emoji as their counterparts in Icons(), so a changed
    // code point belongs in both tables.
    const Side sides[] = {{"btn_task", Tone::Orange(), 0x1F4CB},    {"btn_ranking", Tone::Purple(), 0x1F3C6},
                          {"btn_info", Tone::Blue(), 0x1FAAA},      {"btn_setting", Tone::Grey(), 0x2699},
                          {"btn_withdraw", Tone::Green(), 0x1F4B5}, {"btn_coinget", Tone::Yellow(), 0x1F4B0}};
    for (const Side& s : sides) {
        Canvas b(150, 150);
        b.Shadow(Circle(75, 75, 68), 0, 5, 8, palette::Shadow.WithAlpha(0.35f));
        widgets::RoundButton3D(b, 75, 73, 68, s.T, 10);
        widgets::PlaceWithShadow(b, _fonts.Emoji(s.Icon, 84), 75, 68, 0.3f);
        _out.Save(std::string("Atlas/MainPanel/") + s.Name, b, "ui");
    }
    Canvas replay(150, 150);
    replay.Shadow(Circle(75, 75, 68), 0, 5, 8, palette::Shadow.WithAlpha(0.35f));
    widgets::RoundButton3D(replay, 75, 73, 68, Tone::Green(), 10);
    // The loop has the same angles as icon_replay, made smaller to fit the button. It is outlined
    // in the button's own edge colour instead of ink, so OutlinedShape is not used.
    const Sdf loop = ArcArrow(75, 70, 30, 9, Deg(120), Deg(400), 24, 19);
    replay.Fill(Offset(loop, 4), Tone::Green().Edge);
    replay.Fill(loop, Color{1, 1, 1, 1});
    _out.Save("Atlas/MainPanel/btn_replay", replay, "ui");

    Canvas lucky(180, 180);
    lucky.Fill(Circle(90, 90, 88),
               Radial(90, 90, 88, Color{1, 0.92f, 0.45f, 0.85f}, Color{1, 0.85f, 0.3f, 0}));
    widgets::PlaceWithShadow(lucky, _fonts.Emoji(0x1F381, 124), 90, 92, 0.3f);
    // The sparks are built around (0, 0), so the offsets given to Translate are their centres on
    // the canvas.
    const Sdf spark = Star(0, 0, 16, 4, 4, 0.5f);
    lucky.Fill(Translate(spark, 30, 40), Color{1, 1, 1, 0.95f});
    lucky.Fill(Translate(Star(0, 0, 11, 3, 4, 0.5f), 150, 56), Color{1, 1, 1, 0.95f});
    lucky.Fill(Translate(Star(0, 0, 9, 2.5f, 4, 0.5f), 142, 146), Color{1, 1, 1, 0.9f});
    _out.Save("Atlas/MainPanel/luckybox", lucky, "ui");

    Canvas top(1080, 220);
    // The left, right and top edges lie outside the canvas, so only the lower edge at y = 190
    // shows. The rounded corners are nearly all cut off too: at x = 0 the edge is less than 1 px
    // higher. The 30 px below are left for the shadow.
    const Sdf barShape = RoundRect(-60, -80, 1140, 190, 70);
    top.Shadow(barShape, 0, 8, 16, palette::Shadow.WithAlpha(0.35f));
    top.Fill(barShape, Tone::Orange().Edge);
    top.Fill(Offset(barShape, -4), Vertical(0, Color::Hex(0xffd36b), 186, Color::Hex(0xf7a131)));
    // The highlight fades to alpha 0 at y = 70, its own lower edge, so it ends without a line.
    top.Fill(RoundRect(30, 8, 1050, 70, 30), Vertical(8, Color{1, 1, 1, 0.28f}, 70, Color{1, 1, 1, 0.0f}));
    _out.Save("Atlas/MainPanel/topbar", top, "ui");
}

void UiArt::Generate() {
    Panels();
    Buttons();
    Bubbles();
    Bars();
    Badges();
    Icons();
    MainPanel();
}

}  // namespace assetgen
