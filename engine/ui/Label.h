// A text on a node's layout rectangle: rich text (<size=N>, <color=#RRGGBB>), line breaks,
// alignment, wrapping to the rectangle's width and an optional shrink-to-fit, drawn from the
// text engine's cached pictures (a label whose text and box stay the same costs one blit).
#pragma once

#include "engine/render/Graphic.h"
#include "engine/render/TextRenderer.h"

#include <memory>
#include <string>

namespace engine {

class Label : public ComponentT<Label, Graphic> {
public:
    Label() { RaycastTarget = false; }  // text never takes touches unless its template asks

    std::string Text;   // UTF-8; "\n" breaks the line
    int FontSize = 36;  // pixels per em at design resolution
    TextAlign Alignment = TextAlign::Natural;
    TextVerticalAlign VerticalAlignment = TextVerticalAlign::Middle;
    bool Wrap = true;      // wrap to the rectangle's width; false: one line per paragraph
    bool RichText = true;  // read <size=N> and <color=...> tags
    bool Bold = false;
    bool BestFit = false;  // shrink the size (down to BestFitMinSize) until the text fits the box
    int BestFitMinSize = 12;
    std::string Language;  // "ja", "ar", "zh-TW", ...; empty = DefaultLanguage

    // Drop shadow and outline, drawn under the text in one colour each (alpha 0 = none).
    engine::Color ShadowColor{0, 0, 0, 0};
    Vec2 ShadowOffset{0, -4};  // local units, y up
    engine::Color OutlineColor{0, 0, 0, 0};
    float OutlineWidth = 3;

    // The language of labels that name none (the player's language, set by the game).
    static std::string& DefaultLanguage();

    void SetText(std::string text) { Text = std::move(text); }
    const std::string& GetText() const { return Text; }

    // The font size the text is drawn at (smaller than FontSize after a best-fit shrink).
    int AppliedFontSize();
    // Width and height of the laid-out text at FontSize (wrapped to the box when Wrap is set).
    Vec2 PreferredSize();
    // The current picture of the text (laid out for the current box), or nullptr when empty.
    std::shared_ptr<const RenderedText> Rendered();
    // Local x of a caret after the first `codePoints` characters of the plain text, on the first
    // line, in reading order: right-to-left runs put it to the left of what comes before it.
    float CaretX(std::size_t codePoints);
    // Left and right edges of the text's first line in local units (the box's left edge for
    // left-aligned text).
    float TextLeft();
    float TextRight();

    void Draw(SDL_Renderer* renderer, const DrawInfo& info) override;
    std::uint64_t ContentKey() const override;
    Rect DrawBounds(const DrawInfo& info) override;
    void Load(const nlohmann::json& j) override;

private:
    TextStyle RequestedStyle() const;
    void Relayout();  // lays the text out again when its style has changed
    float AlignedOffset(const TextLayout& layout, float boxWidth) const;

    TextStyle _requested;  // what the fields asked for at the last update
    bool _hasRequested = false;
    int _requestedFitMin = 0;  // the best-fit floor at the last update (0: no best fit)
    int _appliedSize = 0;
    std::shared_ptr<const RenderedText> _rendered;
    std::uint64_t _cutReported = 0;  // the rendering whose cut was last logged (one line per text)
    SpritePtr _sprite;
    TextStyle _effectStyle;   // the same text in white, for outline and shadow
    SpritePtr _effectSprite;  // made on the first draw that needs it
};

// "Left" | "Center" | "Right" | "Natural" -> alignment; false when unknown.
bool ParseTextAlign(const std::string& name, TextAlign& out);
bool ParseVerticalAlign(const std::string& name, TextVerticalAlign& out);

}  // namespace engine
