// Labels: where the text lands in its box, wrapping and shrinking, rich-text tags, and the
// cached layout that keeps hundreds of labels cheap.
#include "UiSceneFixture.h"

#include "engine/log/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Label.h"

namespace {

using engine::Label;
using engine::TextAlign;
using uitest::Rgba;

class LabelTest : public uitest::UiScene {
protected:
    // A red label in a 600 x 120 box at the screen centre (box spans x 240..840, y 900..1020).
    Label* RedLabel(const std::string& text, const std::string& extra = "") {
        // The text is pasted into the JSON as it stands, so it must hold no quote, backslash or
        // raw line break; use SetText for those. The extra fields must begin with a comma, as they
        // follow the text's closing quote.
        engine::Node* n = Add(R"({"name": "L", "size": [600, 120], "components": [{"type": "Label",
            "fontSize": 48, "color": "#FF0000", "text": ")" +
                              text + "\"" + extra + "}]}");
        return n->GetComponent<Label>();
    }
};

TEST_F(LabelTest, AlignmentPlacesTheTextInsideItsBox) {
    struct Case {
        const char* Align;
        bool Wrap;
    };
    for (const Case c : {Case{"Left", true}, Case{"Right", true}, Case{"Center", true}, Case{"Left", false},
                         Case{"Right", false}, Case{"Center", false}}) {
        SCOPED_TRACE(std::string(c.Align) + (c.Wrap ? " wrapped" : " one line"));
        // Removes the label of the round before, and the frame below lets the removal finish;
        // otherwise its ink would be measured together with the new one.
        Scene()->Visit([](engine::Node& n) {
            if (n.Name() == "L") n.Destroy();
        });
        Frames(1);
        Label* label = RedLabel("Hello", std::string(R"(, "align": ")") + c.Align +
                                             "\", \"wrap\": " + (c.Wrap ? "true" : "false"));
        Render();
        // Scans 40 columns beyond the box on either side, so text that spills over an edge shows
        // up as a wrong first or last column.
        auto [first, last] = InkColumns(200, 880, 900, 1020, uitest::Reddish);
        ASSERT_GE(first, 0) << "the text is drawn";
        const int width = last - first;
        EXPECT_GT(width, 60);
        EXPECT_LT(width, 200);
        if (std::string(c.Align) == "Left") {
            EXPECT_NEAR(first, 240, 8);
        } else if (std::string(c.Align) == "Right") {
            EXPECT_NEAR(last, 840, 8);
        } else {
            // The middle of the ink is compared, so the width does not matter: ink from 480 to 600
            // gives 540, the box's centre.
            EXPECT_NEAR((first + last) / 2.0, 540, 6);
        }
        // Nothing outside the box's rows.
        EXPECT_EQ(InkColumns(200, 880, 700, 895, uitest::Reddish).first, -1);
        (void)label;
    }
}

TEST_F(LabelTest, ArabicReadsFromTheRightEdgeByDefault) {
    Label* label = RedLabel("مرحبا", R"(, "language": "ar")");
    Render();
    auto [first, last] = InkColumns(200, 880, 900, 1020, uitest::Reddish);
    ASSERT_GE(first, 0);
    EXPECT_NEAR(last, 840, 8);
    // No alignment is given, so the side comes from the language. Centred text would straddle
    // column 540; starting past 600 shows the whole word sits at the right.
    EXPECT_GT(first, 600);
    ASSERT_FALSE(label->Rendered()->Layout.Lines.empty());
    EXPECT_TRUE(label->Rendered()->Layout.Lines[0].RightToLeft);
}

TEST_F(LabelTest, LongTextWrapsToTheBoxAndBestFitShrinksItIntoTheBox) {
    const std::string text = "Clear three items from the box and keep playing";
    engine::Node* n = Add(R"({"size": [300, 100], "components": [{"type": "Label", "fontSize": 48}]})");
    auto* label = n->GetComponent<Label>();
    label->SetText(text);
    auto wrapped = label->Rendered();
    ASSERT_NE(wrapped, nullptr);
    // Wrapping bounds the width only, so the lines stay within 300 while their total height may
    // exceed the box.
    EXPECT_GE(wrapped->Layout.Lines.size(), 3u);
    for (const auto& line : wrapped->Layout.Lines)
        EXPECT_LE(line.Width, 300);
    EXPECT_GT(wrapped->Layout.Height, 100) << "at 48 px it does not fit the box";
    EXPECT_EQ(label->AppliedFontSize(), 48);

    // These are plain fields with no setter to announce the change, so the next Rendered() has to
    // notice them itself.
    label->BestFit = true;
    label->BestFitMinSize = 10;
    auto fitted = label->Rendered();
    EXPECT_LT(label->AppliedFontSize(), 48);
    EXPECT_LE(fitted->Layout.Height, 100);
    // As large as still fits: one pixel more would not.
    engine::TextStyle bigger;
    // Lays out the same text directly, one size up and at the same width. If this also fitted into
    // 100, the shrinking would have stopped too low.
    bigger.Text = text;
    bigger.Size = label->AppliedFontSize() + 1;
    bigger.Width = 300;
    EXPECT_GT(engine::TextLayout::Build(bigger, engine::TextRenderer::Shared().Fonts()).Height, 100);

    // A short text keeps its size.
    label->SetText("OK");
    // Asked straight after SetText with no Rendered() between, so the size must be worked out anew
    // and not kept from the long text.
    EXPECT_EQ(label->AppliedFontSize(), 48);
}

TEST_F(LabelTest, BestFitShrinksALineThatIsTooWideWhenNotWrapping) {
    Label* label =
        RedLabel("A rather long one-line caption", R"(, "wrap": false, "bestFit": true, "minSize": 8)");
    // With wrapping off the text stays on one line, so here the width of 600 is what forces the
    // smaller size.
    EXPECT_LT(label->AppliedFontSize(), 48);
    EXPECT_LE(label->Rendered()->Layout.Width, 600);
}

TEST_F(LabelTest, ATextCutToTheLargestPictureIsReportedByItsNodeNeverByWhatItSays) {
    // Must exist before the label is first laid out, since the report is made then and only once.
    engine::LogCapture log;
    // What a player may have typed: one unbroken line far wider than any picture.
    const std::string typed = "Quuxbank" + std::string(600, 'W');
    Label* label = RedLabel(typed, R"(, "wrap": false)");
    ASSERT_TRUE(label->Rendered()->Cut);
    ASSERT_EQ(log.Errors().size(), 1u);
    const std::string& line = log.Errors().front();
    // The closing quote pins the match to the end of the node's path, so a longer name that merely
    // starts with L would not pass.
    EXPECT_NE(line.find("/L\""), std::string::npos) << "names its node: " << line;
    EXPECT_NE(line.find(std::to_string(label->Rendered()->Layout.Width) + "x"), std::string::npos) << line;
    // Typed text may be private, so neither its start nor its long tail may reach the log.
    EXPECT_EQ(line.find("Quux"), std::string::npos) << line;
    EXPECT_EQ(line.find("WWW"), std::string::npos) << line;
    label->Rendered();
    EXPECT_EQ(log.Errors().size(), 1u) << "once per text";
}

TEST_F(LabelTest, SizeAndColorTagsAreApplied) {
    engine::Node* n = Add(R"({"size": [900, 200], "components": [{"type": "Label", "fontSize": 40,
        "color": "#FF0000", "align": "Left",
        "text": "<size=80>Big</size> <color=#00FF00>green</color> red"}]})");
    auto* label = n->GetComponent<Label>();
    const auto text = label->Rendered();
    ASSERT_EQ(text->Layout.Lines.size(), 1u);
    int biggest = 0;
    for (const auto& piece : text->Layout.Lines[0].Pieces)
        biggest = std::max(biggest, piece.Size);
    // Pieces carry their own size, so the tag's 80 shows up beside the base size of 40.
    EXPECT_EQ(biggest, 80);
    EXPECT_EQ(text->Layout.PlainText, U"Big green red") << "tags are not shown";
    Render();
    auto green = [](const Rgba& p) { return p.G > 160 && p.R < 90 && p.B < 90; };
    // The 900 x 200 box centred on 540, 960 covers columns 90 to 990 and rows 860 to 1060.
    EXPECT_GE(InkColumns(90, 990, 860, 1060, green).first, 0);
    EXPECT_GE(InkColumns(90, 990, 860, 1060, uitest::Reddish).first, 0);

    label->RichText = false;
    EXPECT_EQ(label->Rendered()->Layout.PlainText.substr(0, 6), U"<size=");
}

TEST_F(LabelTest, LineBreaksStartNewLines) {
    Label* label = RedLabel("");
    // Set here and not through the JSON, where a raw line break inside a string does not parse.
    label->SetText("one\ntwo\nthree");
    EXPECT_EQ(label->Rendered()->Layout.Lines.size(), 3u);
}

TEST_F(LabelTest, FadesReuseTheLayoutAndEqualLabelsShareIt) {
    Label* a = RedLabel("Coins: 120");
    auto first = a->Rendered();
    a->SetAlpha(0.5f);
    // Comparing the results compares identity: the same picture must come back, not merely an
    // equal one.
    EXPECT_EQ(a->Rendered(), first) << "a fade is applied when drawing, not laid out again";
    Render();
    // At half alpha the red channel stays high while green is half the background's: over a green
    // of 240 it is 120, inside this range.
    auto pink = [](const Rgba& p) { return p.R > 230 && p.G > 90 && p.G < 170; };  // half red over cream
    EXPECT_GE(InkColumns(200, 880, 900, 1020, pink).first, 0);
    EXPECT_EQ(InkColumns(200, 880, 900, 1020, uitest::Reddish).first, -1) << "nothing fully red is left";

    // Sits 300 units higher, on rows 600 to 720, so its red ink stays out of the rows scanned for
    // the first label.
    engine::Node* other = Add(R"({"size": [600, 120], "pos": [0, 300], "components": [{"type": "Label",
        "fontSize": 48, "color": "#FF0000", "text": "Coins: 120"}]})");
    EXPECT_EQ(other->GetComponent<Label>()->Rendered(), first)
        << "the same text, colour and box: one cached picture";

    a->SetColor({0, 0, 1, 1});
    EXPECT_NE(a->Rendered(), first) << "the colour is part of the picture";
    Render();
    auto blue = [](const Rgba& p) { return p.B > 200 && p.R < 60 && p.G < 60; };
    EXPECT_GE(InkColumns(200, 880, 900, 1020, blue).first, 0);
    a->SetText("Coins: 121");
    EXPECT_NE(a->Rendered(), first);

    a->SetAlpha(0);
    Render();
    EXPECT_EQ(InkColumns(200, 880, 900, 1020, blue).first, -1) << "alpha 0 draws nothing";
}

TEST_F(LabelTest, OutlineAndShadowKeepTheirOwnColours) {
    engine::Node* n =
        Add(R"({"size": [600, 160], "components": [{"type": "Label", "fontSize": 80, "text": "OK",
        "color": "#FFFFFF", "align": "Center", "outline": "#00C000", "outlineWidth": 5}]})");
    Render();
    auto green = [](const Rgba& p) { return p.G > 150 && p.R < 60 && p.B < 60; };
    auto white = [](const Rgba& p) { return p.R > 250 && p.G > 250 && p.B > 250; };
    auto outline = InkColumns(240, 840, 880, 1040, green);
    auto body = InkColumns(240, 840, 880, 1040, white);
    ASSERT_GE(outline.first, 0);
    ASSERT_GE(body.first, 0);
    // The outline must stick out on both sides, so its first green column comes before the first
    // white one and its last comes after.
    EXPECT_LT(outline.first, body.first) << "the outline rings the white letters";
    EXPECT_GT(outline.second, body.second);
    // The new fill is yellow, whose high red fails the green test, so any match below can only
    // come from the outline.
    n->GetComponent<Label>()->SetColor({1, 0.9f, 0.2f, 1});
    Render();
    EXPECT_GE(InkColumns(240, 840, 880, 1040, green).first, 0) << "the outline keeps its colour";
}

TEST_F(LabelTest, PreferredSizeAndCaretFollowTheText) {
    Label* label = RedLabel("Hello", R"(, "align": "Left", "wrap": false)");
    const engine::Vec2 size = label->PreferredSize();
    EXPECT_GT(size.X, 60);
    EXPECT_GT(size.Y, 30);
    // Caret positions are measured from the box's centre, so the left edge of a 600-wide box is
    // -300. Index 5 is after the last letter of "Hello", one text width further right.
    EXPECT_FLOAT_EQ(label->CaretX(0), -300) << "left edge of a left-aligned box";
    EXPECT_GT(label->CaretX(3), label->CaretX(1));
    EXPECT_NEAR(label->CaretX(5), -300 + size.X, 4);
}

}  // namespace
