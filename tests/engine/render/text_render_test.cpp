// Drawn text: shaping of complex scripts, right-to-left order, missing glyphs, colours,
// the label cache and where font files come from.
#include "engine/log/Log.h"
#include "engine/render/TextRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EngineState.h"
#include "tests/support/ScratchDir.h"
#include "text_test_support.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

namespace {

using engine::FontFace;
using engine::TextStyle;
using texttest::RenderRun;

// Draws text into surfaces and checks the pixels, often against reference runs drawn straight from
// the same faces, then checks the label cache, the limit on picture size and where the font
// library finds its files. Draw goes through RenderUncached; the cache test calls Render and reads
// its counters. A rendered text carries its layout and the picture's own X and Y in layout
// coordinates, so finding a run inside the surface means adding the line's and piece's positions
// and subtracting the picture's. The FontLibrary tests build libraries of their own, since they
// change the roots or a face's file.
class TextRenderTest : public ::testing::Test {
protected:
    // Colour, width and alignment stay at the style's defaults; tests that need them fill a style
    // themselves. Surface is null when there is nothing to draw, so tests that read pixels assert
    // on it first.
    std::shared_ptr<engine::RenderedText> Draw(const std::string& text, const std::string& language = "en",
                                               int size = 48) {
        TextStyle style;
        style.Text = text;
        style.Size = size;
        style.Language = language;
        return renderer.RenderUncached(style);
    }

    // Declared before the renderer because members are built in this order and destroyed in
    // reverse: the library must exist when the renderer is built on it, and it outlives the
    // renderer.
    engine::FontLibrary fonts;
    engine::TextRenderer renderer{fonts};
};

// Frees the reference surfaces from RenderRun, which belong to the test. The Surface inside a
// rendered text is only looked at and never goes into one of these.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

TEST_F(TextRenderTest, DevanagariConjunctIsShapedIntoOneGlyph) {
    const auto shaped = Draw("क्ष", "hi");
    ASSERT_NE(shaped->Surface, nullptr);
    EXPECT_EQ(shaped->Layout.Lines[0].Pieces[0].Script, "Deva");
    EXPECT_EQ(texttest::InkColumnGroups(shaped->Surface), 1) << "three code points, one conjunct";

    // The same code points drawn one by one: a consonant, a virama on a dotted circle, a consonant.
    int separateWidth = 0;
    int separateGroups = 0;
    for (const char* cp : {"क", "्", "ष"}) {
        SurfacePtr s(RenderRun(fonts, FontFace::Devanagari, 48, cp, "Deva", false));
        ASSERT_NE(s, nullptr);
        separateWidth += s->w;
        separateGroups += texttest::InkColumnGroups(s.get());
    }
    // At least three rather than exactly three, because the dotted circle under the lone virama
    // can itself break into several groups of columns.
    EXPECT_GE(separateGroups, 3);
    const int shapedWidth = shaped->Layout.Lines[0].Width;
    EXPECT_LT(shapedWidth, separateWidth);
    // Being a little narrower could come from tighter spacing alone, so the conjunct must take
    // less than two thirds of the separate width: with 90 for the three, less than 60. Multiplying
    // before dividing keeps the integer result close.
    EXPECT_LT(shapedWidth, separateWidth * 2 / 3);
}

TEST_F(TextRenderTest, ArabicLettersJoinAndRunRightToLeft) {
    const std::string word = "مرحبا";
    const auto joined = Draw(word, "ar");
    ASSERT_NE(joined->Surface, nullptr);

    // Isolated forms side by side are wider than the joined word.
    int isolatedWidth = 0;
    // Each letter is shaped alone and has no neighbour to join, so it comes out in its isolated
    // form.
    for (const char* letter : {"م", "ر", "ح", "ب", "ا"}) {
        SurfacePtr s(RenderRun(fonts, FontFace::Arabic, 48, letter, "Arab", true));
        ASSERT_NE(s, nullptr);
        isolatedWidth += s->w;
    }
    EXPECT_LT(joined->Layout.Lines[0].Width, isolatedWidth);

    // Alef, the last letter and the tallest, stands at the left end; meem, the first, at the right.
    const SDL_Surface* s = joined->Surface;
    const texttest::InkBox ink = texttest::InkBounds(s, 0, s->w);
    // Rows count down from the top, so a smaller row means a taller column. The search moves only
    // to a strictly taller one, which keeps the leftmost of equal columns.
    int tallestColumn = ink.Left;
    for (int x = ink.Left; x <= ink.Right; ++x)
        if (texttest::TopInkRow(s, x) < texttest::TopInkRow(s, tallestColumn)) tallestColumn = x;
    // The tallest column must lie in the left quarter of the ink: with ink from column 10 to 110,
    // that is column 34 at most.
    EXPECT_LT(tallestColumn - ink.Left, (ink.Right - ink.Left) / 4) << "alef should be leftmost";

    // Shaped left to right instead, the letters would not sit like that.
    SurfacePtr wrongWay(RenderRun(fonts, FontFace::Arabic, 48, word, "Arab", false));
    // Asks for more than 100 differences, so that a few stray edge pixels do not pass for another
    // letter order.
    EXPECT_GT(texttest::AlphaDifferences(s, 0, 0, wrongWay.get()), 100);
}

TEST_F(TextRenderTest, ArabicLinesTakeTheRoomTheirLettersNeedAndKeepEveryMark) {
    // The Arabic face declares 2.1 em a line; the letters of a caption need about what Latin does.
    const auto latin = Draw("Level complete!");
    const auto plain = Draw("اكتمل المستوى!", "ar");
    ASSERT_EQ(plain->Layout.Lines.size(), 1u);
    const int latinHeight = latin->Layout.Lines[0].Height;
    EXPECT_GE(plain->Layout.Lines[0].Height, latinHeight);
    // Allows 15 percent over the Latin line without leaving integers: a Latin height of 60 lets
    // the Arabic line reach 69.
    EXPECT_LE(plain->Layout.Lines[0].Height * 100, latinHeight * 115);
    // Compares with the height the face itself declares; a line that simply took that height would
    // fail.
    EXPECT_LT(plain->Layout.Lines[0].Height, TTF_FontHeight(fonts.Get(FontFace::Arabic, 48)) * 3 / 4);

    // Marks stacked on a tall letter and deep tails: the line grows for them, and the picture
    // holds every pixel the face draws for the run, whatever the line box.
    for (const char* text : {"اكتمل المستوى!", "لأُمّ جِيمٌ قَيِّمٌ", "يَجِبُ"}) {
        SCOPED_TRACE(text);
        const auto drawn = Draw(text, "ar");
        ASSERT_NE(drawn->Surface, nullptr);
        // With a single piece, one RenderRun of the whole text draws the same run and can serve as
        // the reference.
        ASSERT_EQ(drawn->Layout.Lines[0].Pieces.size(), 1u);
        SurfacePtr whole(RenderRun(fonts, FontFace::Arabic, 48, text, "Arab", true));
        const texttest::InkBox a = texttest::InkBounds(drawn->Surface, 0, drawn->Surface->w);
        const texttest::InkBox b = texttest::InkBounds(whole.get(), 0, whole->w);
        // Only the extent of the ink is compared, because the two surfaces need not start at the
        // same place. A mark or tail cut off by the line box would make the first extent smaller.
        EXPECT_EQ(a.Bottom - a.Top, b.Bottom - b.Top) << "ink rows cut";
        EXPECT_EQ(a.Right - a.Left, b.Right - b.Left) << "ink columns cut";
        // The ink stays within the line box, give or take the room a mark may lean out.
        const auto& line = drawn->Layout.Lines[0];
        EXPECT_GE(drawn->Y, line.Y - 4);
        EXPECT_LE(drawn->Y + drawn->Height, line.Y + line.Height + 4);
    }
    const auto marked = Draw("لأُمّ جِيمٌ قَيِّمٌ", "ar");
    // Compared with the unmarked caption at the same size, so the extra height comes from the text
    // and not from the font size.
    EXPECT_GT(marked->Layout.Lines[0].Height, plain->Layout.Lines[0].Height) << "the marks get their room";
}

TEST_F(TextRenderTest, LatinLeadsALeftToRightLineAndDigitsKeepTheirOrderInRightToLeftText) {
    // "Score: " is drawn first, at the left edge, exactly as the Latin face draws it alone.
    const auto ltr = Draw("Score: مرحبا 123");
    ASSERT_NE(ltr->Surface, nullptr);
    const auto& line = ltr->Layout.Lines[0];
    SurfacePtr score(RenderRun(fonts, FontFace::Latin, 48, "Score:", "Latn", false));
    // Turns a layout position into a surface column: line and piece give the place in the layout,
    // and ltr->X is the layout position of the surface's first column. If that were -2, a run at 0
    // would start at column 2.
    const int scoreX = line.X + line.Pieces[0].X - ltr->X;
    // The baseline is line.Y + line.Ascent. The reference surface starts one font ascent above its
    // baseline, so that ascent is taken off again. The line's ascent cannot stand in for it,
    // because another face on the line may have raised it.
    const int scoreY = line.Y + line.Ascent - TTF_FontAscent(fonts.Get(FontFace::Latin, 48)) - ltr->Y;
    // No difference at all is allowed, so the run must match the reference in its place as well as
    // its shape.
    EXPECT_EQ(texttest::AlphaDifferences(ltr->Surface, scoreX, scoreY, score.get()), 0);

    // In a right-to-left paragraph "123" still reads 1-2-3 from the left.
    const auto rtl = Draw("مرحبا 123", "ar");
    ASSERT_NE(rtl->Surface, nullptr);
    const auto& rline = rtl->Layout.Lines[0];
    const engine::TextPiece* digits = nullptr;
    for (const auto& p : rline.Pieces)
        if (p.Utf8 == "123") digits = &p;
    ASSERT_NE(digits, nullptr);
    // Compares addresses: digits points into the layout's own list, and the front of that list is
    // the leftmost piece. The pointer is valid while rtl holds the layout.
    EXPECT_EQ(digits, &rline.Pieces.front()) << "the number is left of the word";
    TTF_Font* font = fonts.Get(digits->Face, 48);
    const int x = rline.X + digits->X - rtl->X;
    const int y = rline.Y + rline.Ascent - TTF_FontAscent(font) - rtl->Y;
    // The face is taken from the piece, since the test does not fix which one supplies the digits;
    // what it fixes is the direction.
    SurfacePtr inOrder(RenderRun(fonts, digits->Face, 48, "123", "Arab", false));
    // A reversed number is drawn as a counter-check. If it matched as well, the zero above would
    // say nothing about the order of the digits.
    SurfacePtr reversed(RenderRun(fonts, digits->Face, 48, "321", "Arab", false));
    EXPECT_EQ(texttest::AlphaDifferences(rtl->Surface, x, y, inOrder.get()), 0);
    EXPECT_GT(texttest::AlphaDifferences(rtl->Surface, x, y, reversed.get()), 50);
}

TEST_F(TextRenderTest, GreetingsAndGoldAmountsOfEveryLanguageHaveTheirGlyphs) {
    struct Case {
        const char* Text;
        const char* Language;
    };
    const Case cases[] = {
        {"Hello", "en"},
        {"你好", "zh"},
        {"こんにちは", "ja"},
        {"안녕하세요", "ko"},
        {"Olá", "pt"},
        {"Schön", "de"},
        {"Ça va", "fr"},
        {"Halo", "id"},
        {"Привет", "ru"},
        {"নমস্কার", "bn"},
        {"नमस्कार", "ne"},
        {"नमस्ते", "hi"},
        {"مرحبا", "ar"},
        {"خوش آمدید", "ur"},
        {"¡Hola!", "es"},
        {"Kumusta", "fil"},
        {"৳1,23,456.00", "bn"},
        {"नेरू1,234.50", "ne"},
        {"\uFFE51,235", "ja"},
        {"\uFFE51,234.50", "zh"},
        {"₩1,235", "ko"},
        {"₹1,23,456.00", "hi"},
        {"1\u00A0234,50₽", "ru"},
        {"1.234,50€", "de"},
        {"฿1,234.50", "en"},
        {"₱1,234.50", "fil"},
        {"د.إ.\u200F1,234.50", "ar"},
        {"ر.س.\u200F1,234.50", "ar"},
    };
    // Asks the library about each code point in the face the layout chose for it, without drawing.
    // Only the direction mark is excused, so the currency signs, separators and no-break space
    // that the layout keeps must be provided too.
    for (const auto& c : cases) {
        TextStyle style;
        style.Text = c.Text;
        style.Language = c.Language;
        const auto layout = engine::TextLayout::Build(style, fonts);
        for (const auto& line : layout.Lines)
            for (const auto& piece : line.Pieces)
                for (char32_t cp : piece.CodePoints) {
                    if (cp == 0x200F) continue;  // a direction mark draws nothing
                    EXPECT_TRUE(fonts.Provides(piece.Face, cp))
                        << c.Text << ": U+" << std::hex << static_cast<unsigned>(cp) << " missing from "
                        << engine::FontFaceName(piece.Face);
                }
    }
}

TEST_F(TextRenderTest, EveryTextOfTheGameHasItsGlyphs) {
    std::ifstream in(std::string(SHELFMATCH_SOURCE_DIR) + "/content/tables/text.json");
    ASSERT_TRUE(in) << "content/tables/text.json";
    const nlohmann::json table = nlohmann::json::parse(in);
    int checked = 0;
    // Walks the table at any depth. The type is written out as std::function because the lambda
    // calls itself through the captured name, which auto would not allow. The key passed down is
    // that of the nearest enclosing object, and arrays hand it on unchanged.
    std::function<void(const nlohmann::json&, const std::string&)> visit = [&](const nlohmann::json& j,
                                                                               const std::string& key) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it)
                visit(it.value(), it.key());
        } else if (j.is_array()) {
            for (const auto& item : j)
                visit(item, key);
        } else if (j.is_string()) {
            TextStyle style;
            style.Text = j.get<std::string>();
            // The innermost key is used as the language, so a text stored under "ja" is laid out
            // as Japanese. A key that is no language code goes in the same way.
            style.Language = key;
            const auto layout = engine::TextLayout::Build(style, fonts);
            for (const auto& line : layout.Lines)
                for (const auto& piece : line.Pieces)
                    for (char32_t cp : piece.CodePoints) {
                        // Spaces draw nothing; leaving them out also keeps them from swelling the
                        // count checked at the end.
                        if (cp == U' ') continue;
                        ++checked;
                        EXPECT_TRUE(fonts.Provides(piece.Face, cp)) << key << " \"" << style.Text << "\": U+"
                                                                    << std::hex << static_cast<unsigned>(cp);
                    }
        }
    };
    visit(table, "");
    // If the table were empty or held its texts in a form the walk does not reach, every check
    // above would be skipped and the test would pass. The count rules that out.
    EXPECT_GT(checked, 1000);
}

TEST_F(TextRenderTest, TagColoursAndAlphaReachThePixels) {
    TextStyle style;
    style.Text = "<color=#FF0000>H</color><color=#0000FF80>H</color>";
    // Green appears in neither tag, so a green pixel would show that a run fell back to the
    // style's colour.
    style.Color = {0, 255, 0, 255};
    style.Size = 60;
    const auto text = renderer.RenderUncached(style);
    ASSERT_NE(text->Surface, nullptr);
    ASSERT_EQ(text->Surface->format->format, SDL_PIXELFORMAT_RGBA32);
    // The surface column where the second H starts; pixels left of it belong to the red run.
    const int split = text->Layout.Lines[0].X + text->Layout.Lines[0].Pieces[1].X - text->X;
    int redMax = 0, blueMax = 0;
    for (int y = 0; y < text->Surface->h; ++y)
        for (int x = 0; x < text->Surface->w; ++x) {
            const SDL_Color c = texttest::ColorAt(text->Surface, x, y);
            if (c.a == 0) continue;
            if (x < split) {
                // Soft edges change only the alpha and never darken the colour: a half-covered red
                // pixel is 255, 0, 0 with alpha near 128, not 128, 0, 0. The extra parentheses
                // keep the commas inside the braces from splitting the macro's arguments.
                EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{255, 0, 0}));
                redMax = std::max(redMax, static_cast<int>(c.a));
            } else {
                EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), (std::array<int, 3>{0, 0, 255}));
                blueMax = std::max(blueMax, static_cast<int>(c.a));
            }
        }
    EXPECT_EQ(redMax, 255);
    // Full coverage at the tag's alpha of 0x80 should peak at 128; one step is left for rounding.
    EXPECT_NEAR(blueMax, 0x80, 1);
}

TEST_F(TextRenderTest, RunsOfDifferentSizesStandOnOneBaseline) {
    TextStyle style;
    style.Text = "H<size=96>H</size>";
    style.Size = 32;
    const auto text = renderer.RenderUncached(style);
    ASSERT_NE(text->Surface, nullptr);
    const int split = text->Layout.Lines[0].X + text->Layout.Lines[0].Pieces[1].X - text->X;
    const auto small = texttest::InkBounds(text->Surface, 0, split);
    const auto big = texttest::InkBounds(text->Surface, split, text->Surface->w);
    // An H has no tail, so its lowest row of ink stands on the baseline and can be compared across
    // sizes.
    EXPECT_NEAR(small.Bottom, big.Bottom, 1);
    EXPECT_GT(small.Top, big.Top + 30);
}

TEST_F(TextRenderTest, TheCacheGivesBackTheSamePictureForTheSameStyle) {
    TextStyle style;
    style.Text = "Level 3";
    style.Width = 400;
    const auto first = renderer.Render(style);
    const auto again = renderer.Render(style);
    // Compares pointers: the second call must hand back the very same object, not an equal copy.
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->Surface, again->Surface);
    EXPECT_EQ(renderer.Hits(), 1u);
    EXPECT_EQ(renderer.Misses(), 1u);

    // Any field of the style makes another picture.
    for (auto change : std::vector<std::function<void(TextStyle&)>>{
             [](TextStyle& s) { s.Color.g = 7; }, [](TextStyle& s) { s.Size = 33; },
             [](TextStyle& s) { s.Width = 401; }, [](TextStyle& s) { s.Align = engine::TextAlign::Right; },
             [](TextStyle& s) { s.Language = "ja"; }, [](TextStyle& s) { s.Text = "Level 4"; },
             [](TextStyle& s) { s.Bold = true; }, [](TextStyle& s) { s.Height = 80; },
             [](TextStyle& s) { s.VerticalAlign = engine::TextVerticalAlign::Bottom; },
             [](TextStyle& s) { s.RichText = false; }}) {
        // Every change starts from a fresh copy, so just one field differs from the cached style.
        // A field left out of the comparison or the lookup would bring back the wrong picture.
        TextStyle other = style;
        change(other);
        EXPECT_FALSE(other == style);
        EXPECT_NE(renderer.Render(other), first);
    }
    // The ten other styles drawn in between have not pushed the first one out.
    EXPECT_EQ(renderer.Render(style), first);
    EXPECT_TRUE(TextStyle(style) == style);

    // The least recently drawn labels go first once the cache is full.
    engine::TextRenderer small(fonts, 2);
    TextStyle a = style, b = style, c = style;
    b.Text = "B";
    c.Text = "C";
    // Holding pa keeps the first picture alive, so a redrawn one could not land at the same
    // address and pass for it below.
    const auto pa = small.Render(a);
    small.Render(b);
    small.Render(a);  // a is now the most recent
    small.Render(c);  // evicts b
    EXPECT_EQ(small.CachedCount(), 2u);
    EXPECT_EQ(small.Render(a), pa);
    const auto misses = small.Misses();
    small.Render(b);
    // Drawing a, b and c made three misses, and the calls for a in between were hits. The fourth
    // miss shows that b was the label evicted.
    EXPECT_EQ(small.Misses(), misses + 1);

    // A pixel budget bounds the memory held.
    engine::TextRenderer tight(fonts, 100, 1);
    tight.Render(a);
    tight.Render(b);
    // Any picture is larger than a budget of one pixel, yet the newest is kept: drawing b pushes
    // out a and leaves one label, not none.
    EXPECT_EQ(tight.CachedCount(), 1u);
}

TEST_F(TextRenderTest, EmptyAndBlankTextsDrawNothing) {
    // The last case has a tag pair with nothing between them, which must count as empty although
    // the source string is not.
    for (const char* text : {"", " ", "   \n  ", "<color=#FF0000></color>"}) {
        const auto r = Draw(text);
        EXPECT_EQ(r->Surface, nullptr) << '"' << text << '"';
        EXPECT_GT(r->Height, 0) << "an empty label still has a line's height";
    }
}

TEST_F(TextRenderTest, TextLongerThanAnyScreenIsCutToABoundedPicture) {
    // Set up before the drawing so that errors logged during it are caught.
    engine::LogCapture log;
    // A runaway name with a huge size tag: one line of about 600 000 pixels.
    const auto huge = Draw("<size=1000>" + std::string(1000, 'W') + "</size>");
    ASSERT_NE(huge->Surface, nullptr);
    EXPECT_LE(huge->Surface->w, engine::TextRenderer::MaxPictureSide);
    EXPECT_LE(huge->Surface->h, engine::TextRenderer::MaxPictureSide);
    // Only the picture is cut. The layout keeps its full width, so anything that measures the text
    // still sees its real length.
    EXPECT_GT(huge->Layout.Width, 100 * engine::TextRenderer::MaxPictureSide);
    EXPECT_TRUE(huge->Cut);
    EXPECT_TRUE(log.Errors().empty()) << "the label that shows it says so (it knows its node)";

    // The visible start of a long run, drawn in parts, looks as the run drawn whole.
    const auto longLine = Draw(std::string(400, 'W'), "en", 40);
    ASSERT_NE(longLine->Surface, nullptr);
    // Thirty of the 400 letters are enough: the comparison covers only the start of the line, so
    // it does not depend on where the picture ends.
    SurfacePtr start(RenderRun(fonts, FontFace::Latin, 40, std::string(30, 'W'), "Latn", false));
    const auto& line = longLine->Layout.Lines[0];
    const int y = line.Y + line.Ascent - TTF_FontAscent(fonts.Get(FontFace::Latin, 40)) - longLine->Y;
    // Any gap, overlap or shift where two parts meet within these letters would show up as a
    // difference.
    EXPECT_EQ(texttest::AlphaDifferences(longLine->Surface, line.X - longLine->X, y, start.get()), 0);
}

TEST_F(TextRenderTest, BoldDrawsHeavierStrokes) {
    TextStyle style;
    style.Text = "Withdraw";
    style.Size = 40;
    const auto regular = renderer.RenderUncached(style);
    style.Bold = true;
    const auto bold = renderer.RenderUncached(style);
    // Checks the layout's width and not just the pixels: the bold run must also be measured in
    // bold, or it would be placed by the regular widths.
    EXPECT_GT(bold->Layout.Width, regular->Layout.Width);
    EXPECT_NE(fonts.FilePath(FontFace::Latin, true), fonts.FilePath(FontFace::Latin, false));
}

TEST(FontLibrary, PrefersTheGeneratedCopyAndFallsBackToTheSystemFonts) {
    const ScratchDir root("fonts");
    std::filesystem::create_directories(root / "Fonts");
    // SetRoots acts on shared state, so it has to run before the libraries below look for their
    // files.
    engine::Resources::SetRoots({root.Path()});
    {
        engine::FontLibrary fonts;
        // The Fonts folder exists by now but is empty, so the folder alone must not be taken for a
        // match. The system paths are written out in full, so the test needs those fonts installed
        // there.
        EXPECT_EQ(fonts.FilePath(FontFace::Latin), "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf");
        EXPECT_EQ(fonts.FilePath(FontFace::CjkKorean),
                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    }
    std::filesystem::copy_file("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                               root / "Fonts" / "NotoSans-Regular.ttf");
    {
        // A second library is built after the copy; the first went out of scope before the file
        // appeared.
        engine::FontLibrary fonts;
        EXPECT_EQ(fonts.FilePath(FontFace::Latin), (root / "Fonts" / "NotoSans-Regular.ttf").string());
        EXPECT_NE(fonts.Get(FontFace::Latin, 20), nullptr);
        EXPECT_EQ(fonts.Get(FontFace::Latin, 20), fonts.Get(FontFace::Latin, 20)) << "opened once per size";
        EXPECT_NE(fonts.Get(FontFace::Latin, 20), fonts.Get(FontFace::Latin, 21));
    }
    engine::EngineState::Reset();
}

// A face's file can change while fonts of it are open (the browser's whole alphabet arrives after
// start): what is opened from then on comes from the new file, what was opened stays usable.
TEST(FontLibrary, AFaceTakesAFileThatArrivesLater) {
    engine::FontLibrary fonts;
    const char32_t kana = U'\u3042';
    // The rest of the test depends on this answer being yes at first. If the system file lacked
    // the character, the later "no" would not prove that the file had changed.
    ASSERT_TRUE(fonts.Provides(FontFace::CjkJapanese, kana)) << "the system's CJK collection";
    TTF_Font* before = fonts.Get(FontFace::CjkJapanese, 30);
    ASSERT_NE(before, nullptr);
    const std::string latin = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    // A Latin file suits the purpose because it lacks this kana but has "A", so the two answers
    // below tell which file is being read.
    fonts.UseFile(FontFace::CjkJapanese, latin);
    EXPECT_EQ(fonts.FilePath(FontFace::CjkJapanese), latin);
    EXPECT_FALSE(fonts.Provides(FontFace::CjkJapanese, kana)) << "glyph answers were kept from the old file";
    EXPECT_TRUE(fonts.Provides(FontFace::CjkJapanese, U'A'));
    // Same face and size as before, so a new pointer can only mean that the library did not return
    // the font it had already opened.
    TTF_Font* after = fonts.Get(FontFace::CjkJapanese, 30);
    EXPECT_NE(after, nullptr);
    EXPECT_NE(after, before);
    // Asks the old font directly, because the library now answers from the new file. The pointer
    // was handed out before the change and must still be usable.
    EXPECT_TRUE(TTF_GlyphIsProvided32(before, kana)) << "a font opened before stays open";
    EXPECT_NE(fonts.Get(FontFace::CjkJapanese, 30, true), nullptr) << "its bold is the regular made bold";
    // The replacement goes by face: another CJK face still finds the character after the Japanese
    // one has lost it.
    EXPECT_TRUE(fonts.Provides(FontFace::CjkKorean, kana)) << "other faces keep their files";
}

TEST(FontLibrary, CjkFaceFollowsTheLanguage) {
    struct Case {
        const char* Language;
        FontFace Face;
    };
    // Region and script tags tell the Chinese faces apart: TW and Hant give the traditional one,
    // HK has its own, and a bare "zh" is simplified. Languages without a CJK face of their own
    // also get the simplified one. "jav" shows that the whole language code must match, not just
    // its first two letters.
    const Case cases[] = {
        {"ja", FontFace::CjkJapanese},       {"ko", FontFace::CjkKorean},
        {"zh", FontFace::CjkSimplified},     {"zh-CN", FontFace::CjkSimplified},
        {"zh-TW", FontFace::CjkTraditional}, {"zh-Hant", FontFace::CjkTraditional},
        {"zh-HK", FontFace::CjkHongKong},    {"en", FontFace::CjkSimplified},
        {"", FontFace::CjkSimplified},       {"jav", FontFace::CjkSimplified},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::CjkFaceForLanguage(c.Language), c.Face) << c.Language;
}

}  // namespace
