// The shared look of the game's pictures: the palette and the painted building blocks
// (3D buttons, framed panels, coins, banknotes, outlined titles, small glyphs) that every
// picture set is made of, so that the whole game reads as one style.
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/FontBook.h"

#include <string>

namespace assetgen {

namespace palette {
inline const Color Ink = Color::Hex(0x5a3a1e);       // dark brown outline and text
inline const Color Cream = Color::Hex(0xfff8ec);     // tile and panel faces
inline const Color PanelTop = Color::Hex(0xfff7e4);  // panel body gradient
inline const Color PanelBottom = Color::Hex(0xfbe6bf);
inline const Color FrameTop = Color::Hex(0xffc04d);  // panel frame gradient
inline const Color FrameBottom = Color::Hex(0xf2901f);
inline const Color FrameEdge = Color::Hex(0xb8620c);
inline const Color Shadow = Color::Hex(0x3b2410);  // drop shadows (with alpha)
inline const Color WoodLight = Color::Hex(0xdfa76a);
inline const Color WoodMid = Color::Hex(0xbf8148);
inline const Color WoodDark = Color::Hex(0x8c5a2c);
inline const Color CoinLight = Color::Hex(0xffe27a);
inline const Color CoinMid = Color::Hex(0xffc21f);
inline const Color CoinDark = Color::Hex(0xd98c00);
inline const Color NoteLight = Color::Hex(0x9be27a);  // banknotes (gold balance)
inline const Color NoteMid = Color::Hex(0x4fbf4a);
inline const Color NoteDark = Color::Hex(0x2a8a35);
inline const Color Red = Color::Hex(0xff4d4f);
}  // namespace palette

// A button colour: face gradient top to bottom, the lip under the face and the outline.
struct Tone {
    Color Top, Bottom, Lip, Edge;
    static Tone Green();
    static Tone Orange();
    static Tone Blue();
    static Tone Grey();
    static Tone Red();
    static Tone Purple();
    static Tone Yellow();
};

namespace widgets {

// A chunky button: outline, darker lip below the face, face gradient and a top gloss.
// (x0, y0)-(x1, y1) is the whole button including the lip of height `lip`.
void Button3D(Canvas& c, float x0, float y0, float x1, float y1, float radius, const Tone& tone, float lip);
// A round variant of the same button.
void RoundButton3D(Canvas& c, float cx, float cy, float r, const Tone& tone, float lip);
// A framed panel: soft shadow, orange frame, cream body; (x0, y0)-(x1, y1) is the frame.
void Panel(Canvas& c, float x0, float y0, float x1, float y1, float radius, float frame);
// A recessed well (slot, inset area): darker rim, inner shadow at the top.
void Well(Canvas& c, float x0, float y0, float x1, float y1, float radius, Color base);
// A gold game coin with a star, centred at (cx, cy).
void Coin(Canvas& c, float cx, float cy, float r);
// A banknote rotated by `angle` radians, with `mark` (a symbol picture) in its centre circle.
void Banknote(Canvas& c, float cx, float cy, float w, float h, float angle, const Canvas* mark);
// A white cross (close), a check mark, a plus and a play triangle, centred at (cx, cy).
void Cross(Canvas& c, float cx, float cy, float size, float width, Color color);
void Check(Canvas& c, float cx, float cy, float size, float width, Color color);
void Plus(Canvas& c, float cx, float cy, float size, float width, Color color);
void PlayTriangle(Canvas& c, float cx, float cy, float size, Color color);
// Pastes `emoji` centred at (cx, cy) with a soft shadow under it.
void PlaceWithShadow(Canvas& c, const Canvas& emoji, float cx, float cy, float shadowAlpha = 0.22f);
// A red notification dot with a white ring.
void RedDot(Canvas& c, float cx, float cy, float r);

// Title text: vertical gradient fill, thick dark outline, small drop shadow.
Canvas Title(FontBook& fonts, const std::string& utf8, Script script, int pointSize, Color top, Color bottom,
             Color outline, int outlineWidth);
// Pastes a picture centred at (cx, cy), shrunk (never grown) to fit maxW x maxH.
void PasteFit(Canvas& c, const Canvas& pic, float cx, float cy, float maxW, float maxH);

}  // namespace widgets
}  // namespace assetgen
