// Text layout: tags, fonts picked per script, bidirectional order, wrapping and alignment.
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::FontFace;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextStyle;

// Builds text layouts and checks their lines, pieces and pixel positions without drawing anything.
// Plain cases go through Lay, which fills a style and hands it to TextLayout::Build; cases about
// colours, sizes or alignment fill a TextStyle themselves. Pieces sit in a line from left to right
// as seen on screen, while the characters inside a piece keep their source order, so text can be
// rebuilt by joining pieces only where nothing runs right to left. Most expected widths and
// heights are measured from other layouts, so they follow the fonts in use.
class TextLayoutTest : public ::testing::Test {
protected:
    // A width of 0 lays the text without wrapping. The size stays at the style's default, so
    // widths from two calls can be compared directly.
    TextLayout Lay(const std::string& text, int width = 0, const std::string& language = "en") {
        TextStyle style;
        style.Text = text;
        style.Width = width;
        style.Language = language;
        return TextLayout::Build(style, fonts);
    }

    // Joins the pieces as stored, from left to right, so the result equals the source only for
    // lines without right-to-left runs.
    static std::string LineText(const engine::TextLine& line) {  // logical order of its pieces
        std::string out;
        for (const auto& p : line.Pieces)
            out += p.Utf8;
        return out;
    }

    engine::FontLibrary fonts;
};

TEST_F(TextLayoutTest, TagsSetSizeAndColourAndUnknownTagsStayVisible) {
    struct Case {
        const char* Text;
        const char* Visible;
    };
    // A tag disappears only if it is known and its value is accepted: size 0 and "#C" are refused,
    // and then the closing tag stays visible too. A closing tag with nothing open is plain text,
    // while an opening tag that is never closed still counts. "\r\n" and a lone "\r" each become
    // one "\n", a tab becomes a space and the control character is dropped.
    const Case cases[] = {
        {"<color=#FF0000>Red</color> plain", "Red plain"},
        {"Level <size=130>3</size>", "Level 3"},
        {"<color=#C>{0}</color> won", "<color=#C>{0}</color> won"},  // the ticker fills in #C first
        {"<b>bold</b>", "<b>bold</b>"},
        {"a</color>b</size>", "a</color>b</size>"},
        {"<size=0>x</size>", "<size=0>x</size>"},
        {"<size=12", "<size=12"},
        {"1 < 2 > 0", "1 < 2 > 0"},
        {"<color=#11223344>x", "x"},
        {"line\r\nbreak\rhere", "line\nbreak\nhere"},
        {"tab\tstop\x01", "tab stop"},
    };
    for (const auto& c : cases) {
        const TextLayout layout = Lay(c.Text);
        // PlainText holds code points, so it is encoded back to UTF-8 before it is compared with
        // the literal.
        EXPECT_EQ(engine::EncodeUtf8(layout.PlainText), c.Visible) << c.Text;
    }

    TextStyle style;
    // Tags nest: C keeps the red of the tag still open around it and takes size 50 from its own.
    // Once both are closed, D is back to the style's colour and size. The last two of eight colour
    // digits are the alpha, here 0x80.
    style.Text = "A<color=#FF000080>B<size=50>C</size></color>D";
    style.Color = {1, 2, 3, 255};
    style.Size = 20;
    const TextLayout layout = TextLayout::Build(style, fonts);
    ASSERT_EQ(layout.Lines.size(), 1u);
    const auto& pieces = layout.Lines[0].Pieces;
    // Each change of colour or size starts a new piece, which gives A, B, C and D one each.
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[0].Utf8, "A");
    EXPECT_EQ(pieces[0].Color.r, 1);
    EXPECT_EQ(pieces[1].Utf8, "B");
    EXPECT_EQ(pieces[1].Color.r, 255);
    EXPECT_EQ(pieces[1].Color.a, 0x80);
    EXPECT_EQ(pieces[1].Size, 20);
    EXPECT_EQ(pieces[2].Utf8, "C");
    EXPECT_EQ(pieces[2].Size, 50);
    EXPECT_EQ(pieces[2].Color.r, 255);
    EXPECT_EQ(pieces[3].Utf8, "D");
    EXPECT_EQ(pieces[3].Color.r, 1);
    EXPECT_EQ(pieces[3].Size, 20);

    // Runs of different sizes share one baseline.
    EXPECT_GT(layout.Lines[0].Ascent, TTF_FontAscent(fonts.Get(FontFace::Latin, 20)));
    // The largest run sets the ascent of the line: 50 from the tag, not the style's 20.
    EXPECT_EQ(layout.Lines[0].Ascent, TTF_FontAscent(fonts.Get(FontFace::Latin, 50)));
}

// The whole list of faces is compared, so a needless split fails just as a wrong face does.
TEST_F(TextLayoutTest, EachScriptGetsItsFaceAndDigitsStayWithTheirNeighbours) {
    struct Case {
        const char* Text;
        const char* Language;
        std::vector<FontFace> Faces;  // per piece, visual order
    };
    const Case cases[] = {
        {"Привет Hello", "ru", {FontFace::Latin, FontFace::Latin}},  // Cyrillic and Latin shape apart
        {"नमस्ते 123", "hi", {FontFace::Devanagari}},
        {"नेरू1,234.50", "ne", {FontFace::Devanagari}},
        {"৳1,23,456.00", "bn", {FontFace::Bengali}},
        {"₹1,234.50", "hi", {FontFace::Latin}},
        {"¥1 €2 ₩3 ₽4 ₱5 £6", "en", {FontFace::Latin}},
        {"\uFFE51,235", "ja", {FontFace::CjkJapanese}},
        {"\uFFE51,235", "zh", {FontFace::CjkSimplified}},
        {"안녕하세요", "ko", {FontFace::CjkKorean}},
        {"你好", "zh-TW", {FontFace::CjkTraditional}},
        {"第3关", "zh", {FontFace::CjkSimplified}},
        {"฿1,234.50", "en", {FontFace::Thai, FontFace::Latin}},  // the Thai face has no Latin digits
        {"Score: नमस्ते", "en", {FontFace::Latin, FontFace::Devanagari}},
    };
    for (const auto& c : cases) {
        const TextLayout layout = Lay(c.Text, 0, c.Language);
        ASSERT_EQ(layout.Lines.size(), 1u) << c.Text;
        std::vector<FontFace> faces;
        for (const auto& p : layout.Lines[0].Pieces)
            faces.push_back(p.Face);
        EXPECT_EQ(faces, c.Faces) << c.Text;
    }

    // Both pieces use the Latin face, so only the script tag shows why they were split: a run is
    // shaped under a single script.
    const TextLayout cyrillic = Lay("Привет Hello");
    EXPECT_EQ(cyrillic.Lines[0].Pieces[0].Script, "Cyrl");
    EXPECT_EQ(cyrillic.Lines[0].Pieces[1].Script, "Latn");
    EXPECT_EQ(Lay("नमस्ते").Lines[0].Pieces[0].Script, "Deva");
    EXPECT_EQ(Lay("مرحبا").Lines[0].Pieces[0].Script, "Arab");
}

TEST_F(TextLayoutTest, RightToLeftRunsAreReorderedAroundLeftToRightOnes) {
    // A left-to-right paragraph: the Latin words lead on the left; the number after the Arabic
    // word belongs to its right-to-left stretch and shows left of it.
    const TextLayout ltr = Lay("Score: مرحبا 123");
    ASSERT_EQ(ltr.Lines.size(), 1u);
    const auto& a = ltr.Lines[0];
    EXPECT_FALSE(a.RightToLeft);
    // In source order the Arabic word comes before the number. Both lie in the right-to-left
    // stretch, which is turned round as a whole, giving "Score: ", "123", then the word with its
    // trailing space; the digits themselves keep their order.
    ASSERT_EQ(a.Pieces.size(), 3u);
    EXPECT_EQ(a.Pieces[0].Utf8, "Score: ");
    // A piece's X counts from its line's X, not from the box.
    EXPECT_EQ(a.Pieces[0].X, 0);
    EXPECT_FALSE(a.Pieces[0].RightToLeft());
    EXPECT_EQ(a.Pieces[1].Utf8, "123");
    EXPECT_FALSE(a.Pieces[1].RightToLeft());
    EXPECT_EQ(a.Pieces[2].Utf8, "مرحبا ");
    EXPECT_TRUE(a.Pieces[2].RightToLeft());
    EXPECT_EQ(a.Pieces[2].Face, FontFace::Arabic);
    EXPECT_EQ(a.X, 0);

    // A right-to-left paragraph: it reads from the right, so the Arabic word is rightmost and
    // the Latin word leftmost; each left-to-right run keeps its own order.
    const TextLayout rtl = Lay("مرحبا 123 Level", 800);
    const auto& b = rtl.Lines[0];
    EXPECT_TRUE(b.RightToLeft);
    // The space between the number and "Level" becomes a piece of its own: it runs with the
    // right-to-left paragraph, while its two neighbours run left to right.
    ASSERT_EQ(b.Pieces.size(), 4u);
    EXPECT_EQ(b.Pieces[0].Utf8, "Level");
    EXPECT_EQ(b.Pieces[1].Utf8, " ");
    EXPECT_EQ(b.Pieces[2].Utf8, "123");
    EXPECT_EQ(b.Pieces[3].Utf8, "مرحبا ");
    EXPECT_LT(b.Pieces[2].X, b.Pieces[3].X);
    EXPECT_EQ(b.X + b.Width, 800) << "right-to-left paragraphs sit on the right by default";

    // Brackets around right-to-left text join it (and are drawn mirrored by the shaper), so the
    // closing one shows on the left. The Arabic face has no brackets: they come from the Latin face.
    const TextLayout brackets = Lay("(مرحبا)");
    const auto& c = brackets.Lines[0];
    EXPECT_TRUE(c.RightToLeft);
    // The three pieces share one direction and are split only by the change of face. Utf8 keeps
    // the source character, so the leftmost piece holds ")" whatever shape is drawn for it.
    ASSERT_EQ(c.Pieces.size(), 3u);
    EXPECT_EQ(c.Pieces[0].Utf8, ")");
    EXPECT_EQ(c.Pieces[0].Face, FontFace::Latin);
    EXPECT_EQ(c.Pieces[2].Utf8, "(");
    for (const auto& p : c.Pieces)
        EXPECT_TRUE(p.RightToLeft()) << p.Utf8;
}

// Digits do not settle a paragraph's direction, so "123" falls back on the language, while the
// first letter of "Hello" settles it even under Arabic.
TEST_F(TextLayoutTest, ParagraphsWithoutLettersFollowTheLabelsLanguage) {
    EXPECT_TRUE(Lay("123", 400, "ar").Lines[0].RightToLeft);
    EXPECT_TRUE(Lay("123", 400, "ur").Lines[0].RightToLeft);
    EXPECT_FALSE(Lay("123", 400, "en").Lines[0].RightToLeft);
    EXPECT_FALSE(Lay("Hello", 400, "ar").Lines[0].RightToLeft) << "a letter decides over the language";
}

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    const std::string text = "Withdrawal failed. Please try again later, or choose another channel.";
    const TextLayout layout = Lay(text, 300);
    ASSERT_GT(layout.Lines.size(), 1u);
    std::string joined;
    for (const auto& line : layout.Lines) {
        EXPECT_LE(line.Width, 300);
        const std::string s = LineText(line);
        EXPECT_FALSE(s.empty());
        EXPECT_NE(s.front(), ' ');
        EXPECT_NE(s.back(), ' ') << "trailing spaces do not count toward the width";
        // The space at a break belongs to neither line, so one is put back between lines to
        // rebuild the source.
        joined += (joined.empty() ? "" : " ") + s;
    }
    EXPECT_EQ(joined, text) << "breaks fall only between words";

    // Each line holds as many words as fit: the next word would have overflowed.
    for (std::size_t i = 0; i + 1 < layout.Lines.size(); ++i) {
        // If the next line is a single word, find returns npos and substr takes the whole line.
        const std::string next = LineText(layout.Lines[i + 1]);
        const std::string longer = LineText(layout.Lines[i]) + " " + next.substr(0, next.find(' '));
        // Laid without a width, the longer text stays on one line and Width is its natural width.
        // A result of 300 or less would mean that the word still fitted and the line was broken
        // too early.
        EXPECT_GT(Lay(longer).Width, 300) << longer;
    }

    EXPECT_EQ(Lay(text, 0).Lines.size(), 1u) << "no width, no wrapping";
    // Line breaks in the text count even without a width, and so does the empty line between "two"
    // and "four".
    EXPECT_EQ(Lay("one\ntwo\n\nfour", 0).Lines.size(), 4u);
}

// Centred text may use no more lines than left-aligned text does, but must share the words out
// among them. The left-aligned layout of the same style serves as the yardstick.
TEST_F(TextLayoutTest, CentredTextIsBrokenIntoEvenLines) {
    struct Case {
        const char* Text;
        const char* Language;
        const char* AllButLast;  // the box is as wide as this: the rest is left alone on a line
    };
    for (const Case c :
         {Case{"More gold awaits you!", "en", "More gold awaits"},
          Case{"Clear 3 items from the box and keep playing", "en", "Clear 3 items from the box and keep"},
          Case{"メールで受け取る", "ja", "メールで受け取"},
          Case{"Mehr Gold wartet auf dich!", "de", "Mehr Gold wartet auf"}}) {
        SCOPED_TRACE(c.Text);
        TextStyle style;
        style.Size = 40;
        style.Language = c.Language;
        style.Text = c.AllButLast;
        // The box is measured from the text without its last part, plus two pixels of slack, so
        // that the left-aligned layout fills the first line and leaves a short remainder on the
        // second.
        style.Width = TextLayout::Build(style, fonts).Width + 2;
        style.Text = c.Text;
        style.Align = TextAlign::Left;
        const TextLayout greedy = TextLayout::Build(style, fonts);
        style.Align = TextAlign::Center;
        const TextLayout centred = TextLayout::Build(style, fonts);
        ASSERT_EQ(greedy.Lines.size(), 2u);
        // Checks the case itself: if the left-aligned lines were already of similar length, the
        // comparison below would prove nothing about balancing.
        ASSERT_LT(greedy.Lines.back().Width * 2, greedy.Lines.front().Width) << "the case has an orphan";

        EXPECT_EQ(centred.Lines.size(), greedy.Lines.size()) << "no more lines than the box needs";
        int widest = 0, narrowest = style.Width;
        std::u32string joined;
        for (const auto& line : centred.Lines) {
            widest = std::max(widest, line.Width);
            narrowest = std::min(narrowest, line.Width);
            for (const auto& p : line.Pieces)
                joined += p.CodePoints;
        }
        EXPECT_LE(widest, style.Width);
        // The narrowest line must be more than half as wide as the widest: 160 beside 300 passes,
        // 150 does not. Exact equality is out of reach, since breaks can fall only at certain
        // places.
        EXPECT_GT(narrowest * 2, widest) << "lines of about one length";
        // Spaces at the breaks are missing from the lines, so spaces are removed from both sides;
        // the other characters must match in order.
        std::u32string plain = greedy.PlainText;
        std::erase(plain, U' ');
        std::erase(joined, U' ');
        EXPECT_EQ(joined, plain) << "every character is still there";
    }
    // Text that fits one line stays one line.
    TextStyle one;
    one.Text = "OK";
    one.Width = 400;
    one.Align = TextAlign::Center;
    EXPECT_EQ(TextLayout::Build(one, fonts).Lines.size(), 1u);
}

TEST_F(TextLayoutTest, WrapsBetweenIdeographsButNotBeforeClosingMarks) {
    const std::string text = "提现失败，请稍后再试。金币不足，请观看视频获取更多金币。";
    // Each width moves the breaks, which gives the marks several chances to land at the start of a
    // line.
    for (int width : {150, 200, 260}) {
        const TextLayout layout = Lay(text, width, "zh");
        ASSERT_GT(layout.Lines.size(), 1u) << width;
        std::u32string joined;
        for (const auto& line : layout.Lines) {
            EXPECT_LE(line.Width, width);
            std::u32string s;
            for (const auto& p : line.Pieces)
                s += p.CodePoints;
            ASSERT_FALSE(s.empty());
            EXPECT_NE(s.front(), U'，') << width;
            EXPECT_NE(s.front(), U'。') << width;
            // Nothing is put between the lines here: a break between ideographs drops no
            // character, so joining them must give back the source exactly.
            joined += s;
        }
        EXPECT_EQ(engine::EncodeUtf8(joined), text);
    }
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxIsCutBetweenClusters) {
    const TextLayout latin = Lay("Supercalifragilisticexpialidocious", 120);
    // More than two lines means that the word was cut more than once, so a remainder that is still
    // too wide gets cut again.
    ASSERT_GT(latin.Lines.size(), 2u);
    for (const auto& line : latin.Lines)
        EXPECT_LE(line.Width, 120);

    // Devanagari clusters (a consonant with its vowel signs, a conjunct) are never split.
    const std::string hindi = "कृपयाबादमेंफिरसेकोशिशकरेंक्षत्रिय";
    const TextLayout deva = Lay(hindi, 90, "hi");
    ASSERT_GT(deva.Lines.size(), 1u);
    std::string joined;
    for (const auto& line : deva.Lines) {
        // Only the start of a line matters here, so its first piece is enough. A line without
        // pieces gives an empty string, which the assertion stops before front() is called on it.
        const std::u32string cps = line.Pieces.empty() ? U"" : line.Pieces[0].CodePoints;
        ASSERT_FALSE(cps.empty());
        EXPECT_LE(line.Width, 90);
        const char32_t first = cps.front();
        // These are signs that attach to the consonant before them: the virama 0x094D, the vowel
        // signs 0x093E to 0x094C and the anusvara 0x0902.
        EXPECT_FALSE(first == 0x094D || (first >= 0x093E && first <= 0x094C) || first == 0x0902)
            << "a line starts with a sign of the previous cluster";
        joined += LineText(line);
    }
    EXPECT_EQ(joined, hindi);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
    TextStyle style;
    style.Text = "Hi\nHello there";
    style.Width = 600;
    style.Height = 300;
    // Widths and height are first measured without a box, which lets the expected positions be
    // worked out for whatever font is installed.
    const int shortWidth = Lay("Hi").Width;
    const int longWidth = Lay("Hello there").Width;

    struct Case {
        TextAlign Align;
        engine::TextVerticalAlign Vertical;
        int FirstX;
        int SecondX;
    };
    const int h = Lay("Hi\nHello there").Height;
    // Each line is placed on its own, so centred lines of different widths start at different X:
    // one 100 wide in the box of 600 starts at 250. Natural gives the same result as Left here
    // because both lines read left to right.
    const Case cases[] = {
        {TextAlign::Left, engine::TextVerticalAlign::Top, 0, 0},
        {TextAlign::Natural, engine::TextVerticalAlign::Middle, 0, 0},
        {TextAlign::Center, engine::TextVerticalAlign::Middle, (600 - shortWidth) / 2, (600 - longWidth) / 2},
        {TextAlign::Right, engine::TextVerticalAlign::Bottom, 600 - shortWidth, 600 - longWidth},
    };
    for (const auto& c : cases) {
        style.Align = c.Align;
        style.VerticalAlign = c.Vertical;
        const TextLayout layout = TextLayout::Build(style, fonts);
        ASSERT_EQ(layout.Lines.size(), 2u);
        EXPECT_EQ(layout.Lines[0].X, c.FirstX);
        EXPECT_EQ(layout.Lines[1].X, c.SecondX);
        EXPECT_EQ(layout.Left, std::min(c.FirstX, c.SecondX));
        EXPECT_EQ(layout.Width, longWidth);
        const int top = c.Vertical == engine::TextVerticalAlign::Top      ? 0
                        : c.Vertical == engine::TextVerticalAlign::Middle ? (300 - h) / 2
                                                                          : 300 - h;
        // The lines move as one block: with h at 100 in a box of 300, the top is 0, 100 or 200.
        EXPECT_EQ(layout.Top, top);
        EXPECT_EQ(layout.Lines[0].Y, top);
        EXPECT_EQ(layout.Lines[1].Y, top + layout.Lines[0].Height);
    }

    // A left-to-right line and a right-to-left line under natural alignment take opposite sides.
    style.Text = "Hello\nمرحبا";
    style.Align = TextAlign::Natural;
    const TextLayout mixed = TextLayout::Build(style, fonts);
    EXPECT_EQ(mixed.Lines[0].X, 0);
    EXPECT_EQ(mixed.Lines[1].X + mixed.Lines[1].Width, 600);
    // Width is the distance from the leftmost edge to the rightmost, not the width of the widest
    // line: one line starts at 0 and the other ends at 600.
    EXPECT_EQ(mixed.Width, 600);
}

TEST_F(TextLayoutTest, BrokenUtf8ShowsReplacementCharacters) {
    // 0xC3 promises a second byte, but "(" is not one, so it gives one U+FFFD and "(" is kept. The
    // unfinished 0xE2 0x82 gives one more and 0xFF, which UTF-8 does not use, another. The last
    // four bytes are valid and decode to U+1F600.
    const TextLayout layout = Lay(std::string("ok\xC3(\xE2\x82\xFF") + "\xF0\x9F\x98\x80");
    EXPECT_EQ(layout.PlainText, U"ok\uFFFD(\uFFFD\uFFFD\U0001F600");
    // A refused sequence gives one replacement for all its bytes: these three would decode to
    // U+D800, and the two below to "/".
    EXPECT_EQ(engine::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD") << "encoded surrogates are refused";
    EXPECT_EQ(engine::DecodeUtf8("\xC0\xAF"), U"\uFFFD") << "overlong forms are refused";
}

}  // namespace
