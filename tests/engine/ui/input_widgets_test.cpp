// Text fields, toggles and progress bars, driven through the real event system.
#include "UiSceneFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"

#include <cmath>

namespace {

using engine::TextInput;

// Builds one-line fields and reaches into their label. The focus is shared by the whole TextInput
// class, so TypeIntoFocused and KeyIntoFocused are static and go to the field that holds it.
class TextInputTest : public uitest::UiScene {
protected:
    // A 600 x 100 field at (0, y) with a text label and a placeholder.
    TextInput* Field(float y, const std::string& settings = "") {
        // settings is spliced in right after the type, so it has to start with a comma, as in: ,
        // "characterLimit": 5. The refs are paths from the field to its children, bound by Add.
        engine::Node* n = Add(R"({"name": "Field", "size": [600, 100], "pos": [0, )" + std::to_string(y) +
                              R"(], "components": [{"type": "Image"}, {"type": "TextInput")" + settings +
                              R"(, "refs": {"TextComponent": "Text", "Placeholder": "Placeholder"}}],
            "children": [
              {"name": "Text", "stretch": true, "components": [{"type": "Label", "align": "Left", "wrap": false,
                "color": "#000000"}]},
              {"name": "Placeholder", "stretch": true, "components": [{"type": "Label", "text": "Name"}]}]})");
        return n->GetComponent<TextInput>();
    }
    engine::Label* Shown(TextInput* f) { return f->TextComponent.Get(); }
};

TEST_F(TextInputTest, ATapGivesTheFocusAndTypingGoesToTheFocusedField) {
    TextInput* name = Field(200);
    TextInput* number = Field(-200);
    EXPECT_FALSE(TextInput::TypeIntoFocused("x")) << "nothing has the focus yet";
    EXPECT_EQ(name->Text(), "");

    Tap(ScreenCentre(name->GetNode()));
    EXPECT_TRUE(name->IsFocused());
    EXPECT_TRUE(TextInput::TypeIntoFocused("Ana"));
    EXPECT_EQ(name->Text(), "Ana");
    EXPECT_EQ(Shown(name)->Text, "Ana");
    EXPECT_FALSE(name->Placeholder->GetNode()->ActiveSelf()) << "the placeholder hides once there is text";
    EXPECT_TRUE(number->Placeholder->GetNode()->ActiveSelf());

    Tap(ScreenCentre(number->GetNode()));
    EXPECT_FALSE(name->IsFocused());
    EXPECT_TRUE(number->IsFocused());
    TextInput::TypeIntoFocused("12");
    EXPECT_EQ(name->Text(), "Ana");
    EXPECT_EQ(number->Text(), "12");

    // Hiding takes the focus away at once, without a frame in between.
    number->GetNode()->SetActive(false);
    EXPECT_EQ(TextInput::Focused(), nullptr) << "a hidden field loses the focus";
    EXPECT_FALSE(TextInput::TypeIntoFocused("3"));
}

TEST_F(TextInputTest, ContentTypeAndLimitFilterWhatIsTyped) {
    struct Case {
        const char* Settings;
        std::vector<std::string> Typed;
        std::string Expected;
    };
    // Typed is sent piece by piece, so filter and limit have to hold across calls: "+86 ", "12-34"
    // and "5" add up to 8612345, and " wörld" adds nothing once five characters are in.
    const Case cases[] = {
        {R"(, "characterLimit": 5)", {"héllo", " wörld"}, "héllo"},  // characters, not bytes
        {R"(, "contentType": "digits")", {"+86 ", "12-34", "5"}, "8612345"},
        {R"(, "contentType": "digits", "characterLimit": 4)", {"123456"}, "1234"},
        // Phone keyboards type their own digits: Arabic, Urdu, Devanagari, Bengali, full width.
        {R"(, "contentType": "digits")", {"٩٨", "۷", "०१", "৫", "３x"}, "9870153"},
        {"", {"a\nb\tc", "\x7f", "\xff"}, "abc"},  // one line of printable text
        {R"(, "characterLimit": 3)", {"नमस्ते"}, "नमस"},
        {"", {"<color=#FF0000>x"}, "<color=#FF0000>x"},
    };
    // Fields are 100 tall and 110 apart, so the seven of them run from 700 down to 40 without
    // overlap.
    float y = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Settings);
        TextInput* field = Field(y, c.Settings);
        y -= 110;
        field->Focus();
        for (const auto& t : c.Typed)
            TextInput::TypeIntoFocused(t);
        EXPECT_EQ(field->Text(), c.Expected);
        // The caret counts code points, not bytes: héllo takes 6 bytes but puts it at 5.
        EXPECT_EQ(field->CaretPosition(), engine::DecodeUtf8(c.Expected).size());
        // What the player typed is shown as typed, tags and all.
        EXPECT_EQ(Shown(field)->Rendered()->Layout.PlainText, engine::DecodeUtf8(c.Expected));
    }
}

TEST_F(TextInputTest, EditingKeysMoveTheCaretAndReturnEndsTheEdit) {
    TextInput* field = Field(0, R"(, "characterLimit": 6)");
    std::vector<std::string> changes, ends;
    field->OnValueChanged([&](const std::string& t) { changes.push_back(t); });
    field->OnEndEdit([&](const std::string& t) { ends.push_back(t); });
    field->Focus();
    TextInput::TypeIntoFocused("abcd");
    // From the end at 4 the caret goes back to 2, so Backspace takes the character at index 1.
    TextInput::KeyIntoFocused(SDLK_LEFT);
    TextInput::KeyIntoFocused(SDLK_LEFT);
    TextInput::KeyIntoFocused(SDLK_BACKSPACE);  // removes "b"
    EXPECT_EQ(field->Text(), "acd");
    EXPECT_EQ(field->CaretPosition(), 1u);
    TextInput::KeyIntoFocused(SDLK_HOME);
    // Typing goes in at the caret: Xacd, with the caret at 1, so Delete then takes the a after it.
    TextInput::TypeIntoFocused("X");
    TextInput::KeyIntoFocused(SDLK_DELETE);  // removes "a"
    EXPECT_EQ(field->Text(), "Xcd");
    TextInput::KeyIntoFocused(SDLK_END);
    TextInput::KeyIntoFocused(SDLK_DELETE);  // nothing after the caret
    TextInput::TypeIntoFocused("efgh");      // room for three more
    EXPECT_EQ(field->Text(), "Xcdefg");
    EXPECT_FALSE(TextInput::KeyIntoFocused(SDLK_F5));
    EXPECT_TRUE(TextInput::KeyIntoFocused(SDLK_RETURN));
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Xcdefg"});
    EXPECT_EQ(changes.back(), "Xcdefg");
    // Moving the caret and deleting at the very end change no text, so they raise no event; nor
    // does a cut by the limit raise a second one.
    EXPECT_EQ(changes.size(), 5u) << "abcd, backspace, X, delete, efg (the limit cut \"h\")";
}

TEST_F(TextInputTest, TheCaretBlinksAfterTheTextWhileFocused) {
    TextInput* field = Field(0);
    field->Focus();
    Frames(1);
    // The caret is a child of the text label's node, so it moves along with the text.
    engine::Node* caret = Shown(field)->GetNode()->Find("Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->ActiveSelf());
    const float emptyX = caret->LocalPosition().X;
    TextInput::TypeIntoFocused("Hello");
    // Read without running a frame, so typing has to place the caret itself.
    const float afterX = caret->LocalPosition().X;
    EXPECT_GT(afterX - emptyX, 60) << "the caret moved past the text";

    bool sawOff = false, sawOn = false;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        (caret->ActiveSelf() ? sawOn : sawOff) = true;
    }
    EXPECT_TRUE(sawOn && sawOff) << "it blinks";
    field->Unfocus();
    Frames(1);
    EXPECT_FALSE(caret->ActiveSelf());
}

TEST_F(TextInputTest, ATouchAnywhereElseEndsTheEdit) {
    TextInput* name = Field(200);
    std::vector<std::string> ends;
    name->OnEndEdit([&](const std::string& t) { ends.push_back(t); });
    Tap(ScreenCentre(name->GetNode()));
    TextInput::TypeIntoFocused("Ana");
    // The placeholder is inactive now but stretches over the field, so its centre is still a point
    // inside the field.
    Tap(ScreenCentre(name->Placeholder->GetNode()));  // inside the field: it keeps the focus
    EXPECT_TRUE(name->IsFocused());
    // Screen y runs down: the field, 200 above the centre at 960, covers 710 to 810, far from
    // 1700.
    Tap({540, 1700});  // empty scene below it
    EXPECT_FALSE(name->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Ana"});
    EXPECT_FALSE(TextInput::TypeIntoFocused("x"));
    EXPECT_EQ(name->Text(), "Ana");
}

// A field whose text slides inside a clipping viewport, in `language`.
class ScrollingFieldTest : public TextInputTest {
protected:
    // The label sits in a masked View exactly as wide as the field, so text longer than 400 units
    // has to be slid. No placeholder is bound, so the field must work without one.
    TextInput* Viewport(const std::string& language, const std::string& settings = "") {
        engine::Node* n = Add(R"({"name": "Field", "size": [400, 100], "components": [{"type": "Image"},
            {"type": "TextInput")" +
                              settings +
                              R"(, "refs": {"TextComponent": "View/Text"}}],
            "children": [{"name": "View", "stretch": true, "components": [{"type": "RectMask"}], "children": [
              {"name": "Text", "stretch": true, "components": [{"type": "Label", "wrap": false, "fontSize": 40,
                "color": "#000000", "language": ")" +
                              language + R"("}]}]}]})");
        return n->GetComponent<TextInput>();
    }
    // The caret's centre in the viewport's local units.
    float CaretInView(TextInput* f) {
        // Goes through world space, because sliding moves the label and a caret position relative
        // to the label would not show it. In the view 0 is the middle and the edges are at -200
        // and 200.
        engine::Node* caret = Shown(f)->GetNode()->Find("Caret");
        engine::Node* view = Shown(f)->GetNode()->Parent();
        return view->WorldToLocal(caret->LocalToWorld({0, 0})).X;
    }
};

TEST_F(ScrollingFieldTest, RightToLeftTextPutsTheCaretOnItsLeft) {
    TextInput* f = Viewport("ar");
    f->Focus();
    const float empty = CaretInView(f);
    EXPECT_GT(empty, 150) << "an empty Arabic field waits at its right edge";
    TextInput::TypeIntoFocused("محمد");  // a short name, right-aligned
    engine::Label* label = Shown(f);
    EXPECT_NEAR(CaretInView(f), label->TextLeft(), 4) << "after the last letter, which is the leftmost";
    TextInput::KeyIntoFocused(SDLK_HOME);
    EXPECT_NEAR(CaretInView(f), label->TextRight(), 4) << "before the first letter, at the right";
    TextInput::KeyIntoFocused(SDLK_END);
    TextInput::TypeIntoFocused(" 42");  // digits after the name read left to right, on its left
    // On screen the line is 42, a space, then the name. The caret after the 2 therefore stands
    // inside the text, between the digits and the name: right of the text's left end by more than
    // 4, yet in its left half.
    EXPECT_LT(CaretInView(f), label->TextLeft() + label->PreferredSize().X * 0.5f);
    EXPECT_GT(CaretInView(f), label->TextLeft() + 4) << "after the 2, right of the 4";
}

TEST_F(ScrollingFieldTest, LongTextSlidesSoThatTheCaretStaysInTheField) {
    // Both directions go through the same checks; rtl only swaps which end of the label counts as
    // the start.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        const bool rtl = std::string(language) == "ar";
        TextInput* f = Viewport(language);
        f->Focus();
        const std::string word = rtl ? "مرحبا " : "hello ";
        for (int i = 0; i < 8; ++i)
            TextInput::TypeIntoFocused(word);
        EXPECT_GT(Shown(f)->PreferredSize().X, 600) << "longer than the 400-unit field";
        engine::Label* label = Shown(f);
        engine::Node* view = label->GetNode()->Parent();
        auto inView = [&](float labelX) {
            return view->WorldToLocal(label->GetNode()->LocalToWorld({labelX, 0})).X;
        };
        // The end of the text (on the right for left-to-right text, on the left for Arabic) has
        // slid to the field's edge, and the caret stands beside it.
        const float end = rtl ? inView(label->TextLeft()) : inView(label->TextRight());
        // The edge is at 200 and a margin of 6 is kept, so the end should be at 194 or -194; the
        // absolute value covers both directions.
        EXPECT_NEAR(std::fabs(end), 200 - 6, 3) << end;
        // The caret is expected 2 units to the right of the text end in both directions, within a
        // tolerance of 4.
        EXPECT_NEAR(CaretInView(f), end + 2, 4);
        TextInput::KeyIntoFocused(SDLK_HOME);
        const float start = rtl ? inView(label->TextRight()) : inView(label->TextLeft());
        EXPECT_NEAR(std::fabs(start), 200 - 6, 3) << "the start is in view again: " << start;
        EXPECT_NEAR(CaretInView(f), start + 2, 4);
        EXPECT_LT(end * start, 0) << "the two ends at opposite edges";
        Frames(1);
        f->Unfocus();
        // The node goes at the end of the next frame, so the field for the next language doesn't
        // share the spot with this one.
        f->GetNode()->Destroy();
        Frames(1);
    }
    // Short text stays where the alignment puts it.
    TextInput* f = Viewport("en");
    f->Focus();
    TextInput::TypeIntoFocused("abc");
    EXPECT_NEAR(Shown(f)->GetNode()->AnchoredPosition().X, 0, 0.01);
}

TEST_F(TextInputTest, SetTextIsFilteredAndLimitedToo) {
    TextInput* field = Field(0, R"(, "contentType": "digits", "characterLimit": 3)");
    // Filtering comes before the limit: the letters go first, leaving 1234, then the cut gives
    // 123. Cutting first would leave a1b, and so only 1.
    field->SetText("a1b2c3d4");
    EXPECT_EQ(field->Text(), "123");
    EXPECT_EQ(Shown(field)->Text, "123");
    field->Interactable = false;
    field->Focus();
    EXPECT_FALSE(field->IsFocused());
}

class ToggleTest : public uitest::UiScene {};

TEST_F(ToggleTest, TogglesOfAGroupMakeOneChoice) {
    // The ref .. leads from a toggle to its parent, which carries the ToggleGroup. A starts as the
    // chosen one.
    engine::Node* root =
        Add(R"({"name": "Channels", "size": [900, 200], "components": [{"type": "ToggleGroup"}],
        "children": [
          {"name": "A", "size": [200, 120], "pos": [-300, 0], "components": [{"type": "Image"},
            {"type": "Toggle", "isOn": true, "refs": {"Group": "..", "Checkmark": "Mark"}}],
           "children": [{"name": "Mark", "size": [40, 40], "components": [{"type": "Image"}]}]},
          {"name": "B", "size": [200, 120], "pos": [0, 0], "components": [{"type": "Image"},
            {"type": "Toggle", "refs": {"Group": "..", "Checkmark": "Mark"}}],
           "children": [{"name": "Mark", "size": [40, 40], "components": [{"type": "Image"}]}]},
          {"name": "C", "size": [200, 120], "pos": [300, 0], "components": [{"type": "Image"},
            {"type": "Toggle", "refs": {"Group": "..", "Checkmark": "Mark"}}],
           "children": [{"name": "Mark", "size": [40, 40], "components": [{"type": "Image"}]}]}]})");
    engine::Toggle* t[3] = {root->Find("A")->GetComponent<engine::Toggle>(),
                            root->Find("B")->GetComponent<engine::Toggle>(),
                            root->Find("C")->GetComponent<engine::Toggle>()};
    std::vector<std::string> heard;
    // Listeners are added after the build, so the initial isOn is not in heard. i is captured by
    // value because the loop variable is gone when the listener runs.
    for (int i = 0; i < 3; ++i)
        t[i]->AddListener(
            [&heard, i](bool on) { heard.push_back(std::string(1, char('A' + i)) + (on ? "+" : "-")); });
    auto marks = [&] {
        // One digit per toggle in the order A, B, C, so 001 means only C is marked.
        std::string s;
        for (auto* toggle : t)
            s += toggle->Checkmark->Enabled() ? "1" : "0";
        return s;
    };
    EXPECT_EQ(marks(), "100");

    Tap(ScreenCentre(t[2]->GetNode()));
    EXPECT_EQ(marks(), "001");
    EXPECT_EQ(heard, (std::vector<std::string>{"A-", "C+"})) << "the group lets go of A first";
    EXPECT_EQ(root->GetComponent<engine::ToggleGroup>()->ActiveToggle(), t[2]);

    heard.clear();
    Tap(ScreenCentre(t[2]->GetNode()));
    EXPECT_EQ(marks(), "001") << "the chosen one stays chosen";
    EXPECT_TRUE(heard.empty());

    root->GetComponent<engine::ToggleGroup>()->AllowSwitchOff = true;
    Tap(ScreenCentre(t[2]->GetNode()));
    EXPECT_EQ(marks(), "000");

    // The false suppresses the listeners, yet the checkmark follows; heard still has just C- from
    // the tap before.
    t[1]->SetIsOn(true, false);
    EXPECT_EQ(marks(), "010");
    EXPECT_EQ(heard, std::vector<std::string>{"C-"}) << "a silent change is not heard";

    t[0]->Interactable = false;
    Tap(ScreenCentre(t[0]->GetNode()));
    EXPECT_EQ(marks(), "010");
}

class ProgressBarTest : public uitest::UiScene {};

TEST_F(ProgressBarTest, TheFillFollowsTheValueWithinItsMargins) {
    // The negative size takes 8 off the stretched area, 4 at each side, and pos shifts the
    // left-edge pivot in by 4.
    engine::Node* bar = Add(R"({"size": [760, 56], "components": [{"type": "Image"},
          {"type": "ProgressBar", "value": 0.5, "refs": {"Fill": "Fill"}}],
        "children": [{"name": "Fill", "stretch": true, "size": [-8, -8], "pivot": [0, 0.5], "pos": [4, 0],
                      "components": [{"type": "Image", "color": "#00FF00"}]}]})");
    auto* progress = bar->GetComponent<engine::ProgressBar>();
    engine::Node* fill = bar->Find("Fill");
    struct Case {
        float Set, Value;
    };
    // Values outside 0 to 1 are clamped and NaN becomes 0. The last case shows that the bar
    // recovers and fills again after that.
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{1.7f, 1.f}, Case{-3.f, 0.f},
                         Case{std::nanf(""), 0.f}, Case{1.f, 1.f}}) {
        SCOPED_TRACE(c.Set);
        progress->SetValue(c.Set);
        EXPECT_FLOAT_EQ(progress->Value(), c.Value);
        // The width is the bar's share less the 8 units of margin: at 0.25, 190 - 8 = 182.
        EXPECT_NEAR(fill->Size().X, 760 * c.Value - 8, 0.01);
        EXPECT_NEAR(fill->Size().Y, 48, 0.01);
        // The fill starts 4 units in from the bar's left edge.
        const engine::Vec2 left = bar->WorldToLocal(fill->LocalToWorld({fill->LocalRect().X, 0}));
        EXPECT_NEAR(left.X, -380 + 4, 0.01);
    }
    progress->SetValue(0.5f);
    Render();
    auto green = [](const uitest::Rgba& p) { return p.G > 200 && p.R < 60; };
    // The bar is centred on the 1080 x 1920 frame, so rows 955 to 964 cross its middle. The fill
    // should start at column 164 and, being 372 wide, end at 535.
    auto [first, last] = InkColumns(100, 1000, 955, 965, green);
    EXPECT_NEAR(first, 540 - 380 + 4, 2);
    EXPECT_NEAR(last, 540 - 380 + 4 + (760 / 2 - 8) - 1, 2);

    // In Cut mode the value reaches the image as its FillAmount.
    progress->Mode = engine::ProgressBar::FillMode::Cut;
    progress->SetValue(0.3f);
    EXPECT_FLOAT_EQ(fill->GetComponent<engine::Image>()->FillAmount, 0.3f);
}

}  // namespace
