/*
 * Composes the pictures of single screens from the shared widgets, distance-function shapes and
 * emoji, and saves each one in the "panels" group. Pictures that come in variants, such as
 * plaques, medals and stars, go through one helper with the colours or state as parameters, so
 * their geometry stays the same. Within a picture, paint order is the depth order: glow and shadow
 * first, then the dark outline, the face and the highlights. The loading screen also borrows the
 * goods list and a finished goods tile. No step reads what another one drew.
 */
#include "tools/assetgen/PanelArt.h"

#include "tools/assetgen/GoodsArt.h"
#include "tools/assetgen/UiArt.h"
#include "tools/assetgen/Widgets.h"

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {
namespace {

using namespace shape;

// A plaque hanging from two cords; (w, h) is the picture, the board fills its lower part.
// `corner` is an optional badge on the board's upper right corner (passed / later level).
enum class Corner { None, Check, Lock, Star };

// Board, margins and cords scale with w and h, while the rings, frame insets and badges are fixed
// in pixels. For 200 x 260 the margin m is 16, so the board spans x 16 to 184 and starts at y =
// 62.4. A much smaller picture would therefore let the fixed parts crowd the board.
Canvas Plaque(int w, int h, const Tone& tone, Corner corner) {
    Canvas c(w, h);
    const float boardTop = h * 0.24f;
    // The glow goes down first so that the board covers its middle. Its gradient reaches zero
    // alpha on the same ellipse that bounds the fill, so no rim shows.
    if (corner == Corner::Star)
        c.Fill(Ellipse(w / 2.f, h * 0.62f, w * 0.5f, h * 0.4f),
               RadialEllipse(w / 2.f, h * 0.62f, w * 0.5f, h * 0.4f, Color{1, 0.93f, 0.5f, 0.9f},
                             Color{1, 0.9f, 0.4f, 0}));
    const Color cord = Color::Hex(0x7a5230);
    // The cords run 14 px past the board's top edge. The board is painted over these ends, and the
    // rings drawn later sit exactly on them.
    c.Fill(Capsule({w * 0.3f, 0}, {w * 0.3f, boardTop + 14}, 3.5f), cord);
    c.Fill(Capsule({w * 0.7f, 0}, {w * 0.7f, boardTop + 14}, 3.5f), cord);
    const float m = w * 0.08f;
    const float lip = h * 0.045f;
    const float x0 = m, y0 = boardTop, x1 = w - m, y1 = h - m * 0.6f;
    const Sdf board = RoundRect(x0, y0, x1, y1, w * 0.16f);
    c.Shadow(board, 0, 6, 10, palette::Shadow.WithAlpha(0.4f));
    widgets::Button3D(c, x0, y0, x1, y1, w * 0.16f, tone, lip);
    // An engraved inner frame where the level number sits.
    c.Stroke(RoundRect(x0 + 16, y0 + 16, x1 - 16, y1 - lip - 14, w * 0.1f), 3, Color{1, 1, 1, 0.45f});
    // The same frame moved 2 px down in the dark edge colour; the light and dark lines side by
    // side give the engraved look. Subtracting lip keeps both lines off the thick base.
    c.Stroke(RoundRect(x0 + 16, y0 + 18, x1 - 16, y1 - lip - 12, w * 0.1f), 2, tone.Edge.WithAlpha(0.35f));
    // Rings where the cords hold the board.
    for (float x : {w * 0.3f, w * 0.7f}) {
        c.Fill(Circle(x, boardTop + 14, 7), tone.Edge);
        c.Fill(Circle(x, boardTop + 14, 4.5f), Color::Hex(0xffe9a8));
    }
    // Centre of the check and lock badges. At w = 200, bx is 184 - 8 = 176, so the check's disc of
    // radius 24 ends right at the picture's edge; a larger disc would be cut off.
    const float bx = x1 - 8, by = y0 + 6;
    if (corner == Corner::Check) {
        c.Shadow(Circle(bx, by, 24), 0, 2, 4, palette::Shadow.WithAlpha(0.35f));
        c.Fill(Circle(bx, by, 24), Color{1, 1, 1, 1});
        c.Fill(Circle(bx, by, 20), Vertical(by - 20, Color::Hex(0xffe066), by + 20, Color::Hex(0xf5a300)));
        widgets::Check(c, bx, by + 1, 22, 7, Color{1, 1, 1, 1});
    } else if (corner == Corner::Lock) {
        const Sdf shackle = Arc(bx, by - 4, 10, 3.5f, 0, std::numbers::pi_v<float>);
        const Sdf legs = Union(Capsule({bx - 10, by - 4}, {bx - 10, by + 2}, 3.5f),
                               Capsule({bx + 10, by - 4}, {bx + 10, by + 2}, 3.5f));
        // The outline is the joined shape grown by 2.5 px, not each part outlined by itself, so no
        // dark seam crosses the shackle where the arc meets the legs. The body is painted
        // afterwards and hides the lower ends of the legs.
        c.Fill(Offset(Union(shackle, legs), 2.5f), palette::Ink);
        c.Fill(Union(shackle, legs), Color::Hex(0xd8dde3));
        const Sdf body = RoundRect(bx - 17, by, bx + 17, by + 26, 6);
        c.Fill(Offset(body, 2.5f), palette::Ink);
        c.Fill(body, Vertical(by, palette::CoinLight, by + 26, palette::CoinDark));
        c.Fill(Circle(bx, by + 12, 3.5f), palette::Ink);
    } else if (corner == Corner::Star) {
        // Unlike the other two badges, the star sits at the middle of the board's top edge. Its
        // tip is at y0 + 2 - 30 = y0 - 28, which is where its gradient starts.
        const Sdf star = Star(w / 2.f, y0 + 2, 30, 14, 5, 3);
        c.Shadow(star, 0, 3, 4, palette::Shadow.WithAlpha(0.35f));
        c.Fill(Offset(star, 3), Color::Hex(0xc77a00));
        c.Fill(star, Vertical(y0 - 28, Color::Hex(0xfff08a), y0 + 30, Color::Hex(0xffaa00)));
    }
    return c;
}

// The place number chooses the ribbon colour and is the numeral itself; anything other than 1 or 2
// gets the green ribbon. The metal colours come from the caller.
Canvas Medal(FontBook& fonts, int place, Color light, Color dark) {
    Canvas c(110, 130);
    // Ribbon tails behind the disc.
    const Color ribbon = place == 1   ? Color::Hex(0xe8413c)
                         : place == 2 ? Color::Hex(0x3c8ee8)
                                      : Color::Hex(0x39b36b);
    c.Fill(Polygon({{26, 0}, {50, 0}, {62, 60}, {40, 70}}, 2), ribbon);
    // Mirror image of the first tail about x = 55: each x becomes 110 - x. Both tails end at y =
    // 70, under the disc whose top is at 82 - 42 = 40, so their lower ends stay hidden.
    c.Fill(Polygon({{84, 0}, {60, 0}, {48, 60}, {70, 70}}, 2), ribbon.Darker(0.2f));
    const Sdf disc = Circle(55, 82, 42);
    c.Shadow(disc, 0, 4, 6, palette::Shadow.WithAlpha(0.35f));
    c.Fill(disc, dark.Darker(0.2f));
    c.Fill(Circle(55, 82, 38), Vertical(44, light, 120, dark));
    c.Stroke(Circle(55, 82, 30), 3, Color{1, 1, 1, 0.45f});
    const Canvas num = widgets::Title(fonts, std::to_string(place), Script::Latin, 40, Color{1, 1, 1, 1},
                                      Color::Hex(0xfff2c8), dark.Darker(0.45f), 3);
    widgets::PasteFit(c, num, 55, 82, 64, 64);
    c.Fill(Ellipse(42, 62, 14, 7), Color{1, 1, 1, 0.45f});
    return c;
}

// Both states use the same outline in the same place, so a lit star drawn over an unlit one lines
// up with it.
Canvas RatingStar(bool lit) {
    Canvas c(120, 120);
    const Sdf star = Star(60, 63, 54, 25, 5, 7);
    c.Shadow(star, 0, 4, 6, palette::Shadow.WithAlpha(lit ? 0.35f : 0.2f));
    if (lit) {
        c.Fill(Offset(star, 3), Color::Hex(0xc77a00));
        c.Fill(star, Vertical(10, Color::Hex(0xfff08a), 115, Color::Hex(0xffaa00)));
        c.Fill(Intersect(star, Ellipse(52, 40, 34, 18)), Color{1, 1, 1, 0.45f});
    } else {
        c.Fill(Offset(star, 3), Color::Hex(0xa79a86));
        c.Fill(star, Vertical(10, Color::Hex(0xe9e2d4), 115, Color::Hex(0xcfc5b2)));
        // Taking away a copy moved 4 px down leaves a thin strip along the star's upper edges.
        // Darkening that strip makes the unlit star look like a hollow.
        c.Fill(Intersect(star, Subtract(star, Translate(star, 0, 4))), Color::Hex(0x000000, 0.12f));
    }
    return c;
}

}  // namespace

void PanelArt::Plaques() {
    // The middle plaque is 1.2 times the size of its neighbours with the same proportions: 260 /
    // 200 and 312 / 240 are both 1.3.
    _out.Save("Atlas/PassLevel/paizi1", Plaque(200, 260, Tone::Green(), Corner::Check), "panels");
    _out.Save("Atlas/PassLevel/paizi2", Plaque(240, 312, Tone::Orange(), Corner::Star), "panels");
    _out.Save("Atlas/PassLevel/paizi3", Plaque(200, 260, Tone::Grey(), Corner::Lock), "panels");
}

void PanelArt::Tasks() {
    // Tabs: rounded at the top, flat at the bottom, where they meet the list.
    auto tab = [](const Tone& tone) {
        Canvas c(420, 124);
        // The button runs to y = 150 on a canvas 124 high, so most of its lower rounding falls
        // outside the picture.
        widgets::Button3D(c, 2, 2, 418, 150, 40, tone, 0);
        return c;
    };
    _out.Save("Atlas/TaskPanel/title1", tab(Tone::Orange()), "panels", {52, 20, 52, 52});
    Tone muted{Color::Hex(0xf6e6c6), Color::Hex(0xe3c99a), Color::Hex(0xc9a877), Color::Hex(0xb08a55)};
    _out.Save("Atlas/TaskPanel/title", tab(muted), "panels", {52, 20, 52, 52});

    Canvas claim(260, 112);
    widgets::Button3D(claim, 2, 2, 258, 110, 40, Tone::Green(), 12);
    _out.Save("Atlas/TaskPanel/btn", claim, "panels", {60, 54, 60, 44});
    Canvas claimed(260, 112);
    widgets::Button3D(claimed, 2, 2, 258, 110, 40, Tone::Grey(), 12);
    _out.Save("Atlas/TaskPanel/btn_hui", claimed, "panels", {60, 54, 60, 44});

    Canvas row(200, 150);
    const Sdf card = RoundRect(6, 4, 194, 140, 28);
    row.Shadow(card, 0, 4, 6, palette::Shadow.WithAlpha(0.25f));
    row.Fill(card, Color::Hex(0xe2c99a));
    // Shrinking the card by 3 px leaves the darker fill below visible as an even border.
    row.Fill(Offset(card, -3), Vertical(6, Color{1, 1, 1, 1}, 140, Color::Hex(0xfff6e4)));
    _out.Save("Atlas/TaskPanel/row", row, "panels", {48, 52, 48, 44});

    // Row badges: a flag for "reach a level" goals and a trio of tiles for "clear triples".
    Canvas flag(120, 120);
    // The three badges share this layout: a disc of radius 54 in a 120 px square leaves 6 px on
    // each side, which the shadow needs.
    flag.Shadow(Circle(60, 60, 54), 0, 3, 5, palette::Shadow.WithAlpha(0.3f));
    widgets::RoundButton3D(flag, 60, 60, 54, Tone::Blue(), 7);
    widgets::PlaceWithShadow(flag, _fonts.Emoji(0x1F3C1, 70), 60, 56);
    _out.Save("Atlas/TaskPanel/badge_level", flag, "panels");
    Canvas goal(120, 120);
    goal.Shadow(Circle(60, 60, 54), 0, 3, 5, palette::Shadow.WithAlpha(0.3f));
    widgets::RoundButton3D(goal, 60, 60, 54, Tone::Purple(), 7);
    widgets::PasteFit(goal, UiArt::RemoveIcon(96), 60, 58, 88, 88);
    _out.Save("Atlas/TaskPanel/badge_remove", goal, "panels");
    Canvas trophy(120, 120);
    trophy.Shadow(Circle(60, 60, 54), 0, 3, 5, palette::Shadow.WithAlpha(0.3f));
    widgets::RoundButton3D(trophy, 60, 60, 54, Tone::Yellow(), 7);
    widgets::PlaceWithShadow(trophy, _fonts.Emoji(0x1F3C6, 70), 60, 56);
    _out.Save("Atlas/TaskPanel/badge_trophy", trophy, "panels");
}

void PanelArt::Ranking() {
    _out.Save("Atlas/RankingPanel/ranking1", Medal(_fonts, 1, Color::Hex(0xffe680), Color::Hex(0xe0a100)),
              "panels");
    _out.Save("Atlas/RankingPanel/ranking2", Medal(_fonts, 2, Color::Hex(0xf4f6f8), Color::Hex(0xa3adb8)),
              "panels");
    _out.Save("Atlas/RankingPanel/ranking3", Medal(_fonts, 3, Color::Hex(0xf5c48e), Color::Hex(0xb8702e)),
              "panels");
    // The first turn draws the common row and the second the highlighted one. Only the colours
    // differ, so both work with the same four border numbers.
    for (int me = 0; me < 2; ++me) {
        Canvas row(200, 130);
        const Sdf card = RoundRect(4, 4, 196, 122, 26);
        row.Fill(card, me ? Color::Hex(0xf2a12c) : Color::Hex(0xe2c99a));
        row.Fill(Offset(card, -3), me ? Vertical(6, Color::Hex(0xfff1c2), 122, Color::Hex(0xffd97a))
                                      : Vertical(6, Color{1, 1, 1, 1}, 122, Color::Hex(0xfff6e4)));
        _out.Save(me ? "Atlas/RankingPanel/row_me" : "Atlas/RankingPanel/row", row, "panels",
                  {44, 44, 44, 44});
    }
}

void PanelArt::Appraise() {
    _out.Save("Atlas/AppraisePanel/star", RatingStar(true), "panels");
    _out.Save("Atlas/AppraisePanel/starBg", RatingStar(false), "panels");
}

void PanelArt::Guide() {
    Canvas hand(160, 160);
    widgets::PlaceWithShadow(hand, _fonts.Emoji(0x1F446, 132), 80, 82, 0.35f);
    _out.Save("Atlas/Guide/hand", hand, "panels");
}

void PanelArt::Loading() {
    Canvas bg(1080, 1920);
    const Color top = Color::Hex(0xffd98c), mid = Color::Hex(0xffb27a), bottom = Color::Hex(0xf07f8e);
    // The rectangle reaches 10 px beyond the canvas on each side, so its soft edge falls outside
    // and the border pixels are fully covered.
    bg.Fill(RoundRect(-10, -10, 1090, 1930, 0), Vertical3(0, top, mid, 1920, bottom));
    bg.Fill(Ellipse(540, 700, 760, 760),
            Radial(540, 700, 760, Color{1, 1, 0.9f, 0.5f}, Color{1, 1, 0.9f, 0}));
    // Goods drifting faintly in the background, on a fixed pattern.
    const auto& kinds = GoodsArt::Kinds();
    // The 26 items fill five rows of five and start a sixth. Both the spacing and the choice of
    // goods depend on i alone, so each run gives the same picture.
    for (int i = 0; i < 26; ++i) {
        const int col = i % 5, rowN = i / 5;
        // Odd rows shift 100 px to the right. The centres run from x = 60 (column 0, even row) to
        // 110 + 860 + 100 - 50 = 1020 (column 4, odd row), so the 120 px items just fill the width
        // from 0 to 1080.
        const float x = 110 + col * 215 + (rowN % 2 ? 100 : 0) - 50;
        const float y = 130 + rowN * 330 + (col % 2 ? 60 : 0);
        // Steps of 7 keep neighbours different: with 34 kinds, i = 5 takes index 35 % 34 = 1. As 7
        // and 34 share no factor, no kind repeats within the 26 items. The list must not be empty,
        // because its size is the divisor.
        const Canvas e = _fonts.Emoji(kinds[(i * 7) % kinds.size()].CodePoint, 120);
        bg.Draw(e, static_cast<int>(x - 60), static_cast<int>(y - 60), 120, 120, 0.16f);
    }
    _out.Save("Atlas/Loading/bg", bg, "panels");

    // The logo: three alike tiles (a match) over the game's name.
    Canvas logo(900, 440);
    GoodsArt goods(_fonts, _out);
    const Canvas tile = goods.Tile(kinds[0]);
    logo.Fill(Ellipse(450, 240, 440, 200),
              RadialEllipse(450, 240, 440, 200, Color{1, 1, 0.85f, 0.7f}, Color{1, 1, 0.85f, 0}));
    for (int i = 0; i < 3; ++i) {
        const int x = 450 - 75 + (i - 1) * 160;
        logo.Draw(tile, x, 10 + (i == 1 ? 0 : 18));
    }
    const Canvas name = widgets::Title(_fonts, "shelfmatch", Script::Latin, 150, Color::Hex(0xfff27a),
                                       Color::Hex(0xff8a1c), palette::Ink, 10);
    // The box is centred at y = 320 and 220 high, so the name stays between y = 210 and 430 on the
    // 440 px canvas.
    widgets::PasteFit(logo, name, 450, 320, 880, 220);
    _out.Save("Atlas/Loading/logo", logo, "panels");
}

void PanelArt::Generate() {
    Plaques();
    Tasks();
    Ranking();
    Appraise();
    Guide();
    Loading();
}

}  // namespace assetgen
