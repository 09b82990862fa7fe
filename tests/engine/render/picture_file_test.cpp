// Picture files: the QOI layout the generated art is stored in (byte for byte as the format
// defines it, so other tools read our files and we read theirs), damaged files refused without
// reading past their end, and pictures decoded only when something draws them.
#include "engine/log/Log.h"
#include "engine/render/QoiCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/Image.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

using engine::QoiCodec;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sizes the output from the file's own header, tightly packed at four bytes a pixel. On failure it
// returns an empty vector and fills `error`, so a caller's comparison of pixels or size fails and
// can print the reason.
Bytes Decoded(const Bytes& file, std::string& error) {
    auto size = QoiCodec::ReadHeader(file);
    if (!size) {
        error = "no header";
        return {};
    }
    Bytes rgba(static_cast<std::size_t>(size->Width) * size->Height * 4);
    if (!QoiCodec::Decode(file, rgba.data(), size->Width * 4, error)) return {};
    return rgba;
}

TEST(QoiCodec, WritesEachStepOfThePixelStreamAsTheFormatDefinesIt) {
    // Two rows of four: a run of the starting colour, a small step (green wrapping from 0 to
    // 255), a step within the luma range, a jump, an alpha change, a colour seen before, a run.
    const Bytes rgba = {0,   0,  0,  255, 1, 255, 0, 255, 20, 20,  18, 255, 200, 10,  90, 255,
                        200, 10, 90, 128, 1, 255, 0, 255, 1,  255, 0,  255, 1,   255, 0,  255};
    // Worked values: the run op stores its length minus one, so 0xc0 is one pixel and 0xc1 two.
    // The diff op adds 2 to each change: +1, -1, 0 become 3, 1, 2, giving 0x76. Luma stores green
    // +21 as 21 + 32 in 0xb5, then red and blue relative to green (-2 and -3, each plus 8) as
    // 0x65. The index is (1*3 + 255*5 + 0*7 + 255*11) % 64 = 4083 % 64 = 51.
    const Bytes expected = {'q',  'o',  'i', 'f', 0,   0, 0, 4, 0, 0, 0, 2, 4, 0,  // header
                            0xc0,                                                  // run of 1
                            0x76,                                                  // diff +1 -1 0
                            0xb5, 0x65,                                            // luma
                            0xfe, 200,  10,  90,                                   // rgb
                            0xff, 200,  10,  90,  128,                             // rgba
                            0x33,                                                  // index 51
                            0xc1,                                                  // run of 2
                            0,    0,    0,   0,   0,   0, 0, 1};
    EXPECT_EQ(QoiCodec::Encode(rgba.data(), 4, 2, 16), expected);
    std::string error;
    EXPECT_EQ(Decoded(expected, error), rgba) << error;
}

TEST(QoiCodec, RoundTripsPicturesWithLongRunsAndPaddedRows) {
    // 100 x 3 with rows 12 bytes longer than their pixels: runs longer than one op holds and
    // running on across row ends, noise, and every alpha.
    constexpr int W = 100, H = 3, Pitch = W * 4 + 12;
    // The padding keeps the value 0xee, so an encoder that stepped by width instead of pitch would
    // take padding for pixels and fail the row comparison below.
    Bytes rgba(static_cast<std::size_t>(Pitch) * H, 0xee);
    std::uint32_t seed = 7;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>(y) * Pitch + x * 4];
            // The unsigned arithmetic wraps, so each run of the test gets the same noise. The top
            // byte is used because the low bits of such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            // Row 0 starts with 90 equal pixels. The first one needs an op of its own and the
            // other 89 exceed the 62 a single run op can hold, so the encoder has to split them
            // into 62 and 27.
            const bool flat = (y == 0 && x < 90) || (y == 1 && x > 70);
            const auto noise = static_cast<std::uint8_t>(seed >> 24);
            p[0] = flat ? 10 : noise;
            p[1] = flat ? 200 : static_cast<std::uint8_t>(noise / 3 + x);
            p[2] = flat ? 30 : static_cast<std::uint8_t>(x * 2);
            // Outside the flat stretches, odd columns are opaque and even ones get twice their x,
            // so alpha changes between neighbours and forces ops that carry it.
            p[3] = flat ? 255 : static_cast<std::uint8_t>(x % 2 ? 255 : x * 2);
        }
    const Bytes file = QoiCodec::Encode(rgba.data(), W, H, Pitch);
    std::string error;
    const Bytes back = Decoded(file, error);
    ASSERT_EQ(back.size(), static_cast<std::size_t>(W) * H * 4) << error;
    // The decoded rows are packed at W * 4 bytes while the source rows are Pitch apart, so the
    // rows are compared one at a time and the padding is left out.
    for (int y = 0; y < H; ++y)
        EXPECT_TRUE(std::equal(back.begin() + y * W * 4, back.begin() + (y + 1) * W * 4,
                               rgba.begin() + static_cast<std::ptrdiff_t>(y) * Pitch))
            << "row " << y;
}

TEST(QoiCodec, RefusesDamagedFilesWithoutReadingPastThem) {
    Bytes picture(16 * 16 * 4);
    for (std::size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<std::uint8_t>(i * 37 % 251);
    const Bytes good = QoiCodec::Encode(picture.data(), 16, 16, 16 * 4);
    // Overwrites bytes of a copy in place without growing it, so the offset plus the values must
    // fit in the good file. Offsets 4 to 7 hold the big-endian width: 0x7f at offset 5 turns 16
    // into 0x007f0010, or 8323088. Offset 12 holds the channel count.
    auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> values) {
        Bytes b = good;
        std::copy(values.begin(), values.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    struct Case {
        const char* What;
        Bytes File;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"another format", with(0, {'Q'})},
        {"no width", with(4, {0, 0, 0, 0})},
        {"a width no picture has", with(5, {0x7f})},
        {"five channels", with(12, {5})},
        {"no pixel data at all", Bytes(good.begin(), good.begin() + QoiCodec::HeaderBytes)},
    };
    // The marker's bytes, seven 0x00 and a 0x01, would also parse as index steps, but no pixel
    // data lies between header and marker, so decoding must fail.
    Bytes noData(good.begin(), good.begin() + QoiCodec::HeaderBytes);
    noData.insert(noData.end(), good.end() - 8, good.end());
    cases.push_back({"an end marker right after the header", noData});
    // Every cut of a good file, each copied so that the sanitizer sees a read past its end.
    for (std::size_t n = QoiCodec::HeaderBytes; n < good.size(); ++n)
        cases.push_back({"cut off", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n))});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.What) + ", " + std::to_string(c.File.size()) + " bytes");
        // Room for 16 x 16 pixels only, so a header claiming a larger picture has to be refused
        // before pixels are written.
        Bytes out(16 * 16 * 4);
        std::string error;
        EXPECT_FALSE(QoiCodec::Decode(c.File, out.data(), 16 * 4, error));
        EXPECT_FALSE(error.empty());
    }
}

// Gives each test a fresh folder as the only resource root. Tests write files into its Atlas
// subfolder with an extension and load them as "Atlas/name" without one.
class PictureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string, and it
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        fs::create_directories(_root / "Atlas");
        engine::Resources::SetRoots({_root});
    }
    void TearDown() override {
        engine::EngineState::Reset();  // the pictures read from this folder go with it
        fs::remove_all(_root);
    }
    // A w x h picture whose pixel (x, y) is (x, y, 7, 255), written as QOI or PNG.
    static Bytes Pattern(int w, int h) {
        // Coordinates are cut to a byte, so the pattern would repeat beyond 256 pixels a side.
        // Alpha is 255 throughout, which the opacity check relies on.
        Bytes rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgba.insert(rgba.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
        return rgba;
    }
    void Write(const std::string& name, const Bytes& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before a test loads it.
        std::ofstream(_root / "Atlas" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WritePng(const std::string& name, int w, int h) {
        Bytes rgba = Pattern(w, h);
        // The surface borrows the pixels instead of copying them, so `rgba` must outlive it;
        // freeing the surface leaves them alone.
        SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_EQ(IMG_SavePNG(s, (_root / "Atlas" / name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    static bool ShowsPattern(const engine::Sprite& sprite) {
        // Asking for the surface is what makes the sprite decode. The expected pattern takes its
        // size from the surface, so callers check width and height separately.
        SDL_Surface* s = sprite.Surface();
        if (!s) return false;
        const Bytes expected = Pattern(s->w, s->h);
        // Compared row by row, because a surface's pitch may be larger than its width times four.
        for (int y = 0; y < s->h; ++y)
            if (std::memcmp(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                            &expected[y * s->w * 4], static_cast<std::size_t>(s->w) * 4) != 0)
                return false;
        return true;
    }
    fs::path _root;
};

TEST_F(PictureFileTest, APictureKnowsItsSizeAtOnceAndDecodesOnFirstUse) {
    Write("q.qoi", [] {
        Bytes rgba = Pattern(30, 20);
        return QoiCodec::Encode(rgba.data(), 30, 20, 30 * 4);
    }());
    WritePng("p.png", 25, 15);
    for (auto [path, w, h] : {std::tuple{"Atlas/q", 30, 20}, std::tuple{"Atlas/p", 25, 15}}) {
        SCOPED_TRACE(path);
        auto sprite = engine::Sprite::Load(path);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->Width(), w);
        EXPECT_EQ(sprite->Height(), h);
        // Checked after the size queries, to show that they did not decode the picture, and before
        // ShowsPattern, which does.
        EXPECT_FALSE(sprite->IsDecoded());
        EXPECT_TRUE(ShowsPattern(*sprite));
        EXPECT_TRUE(sprite->IsDecoded());
        EXPECT_TRUE(sprite->IsOpaque());
    }
}

TEST_F(PictureFileTest, ADamagedPictureIsReportedOnceAndDrawsAsNothing) {
    Bytes rgba = Pattern(30, 20);
    Bytes file = QoiCodec::Encode(rgba.data(), 30, 20, 30 * 4);
    // Neighbouring pixels differ, so there are no runs and the 600 pixels take at least a byte
    // each. Half the file therefore keeps the 14-byte header but breaks off inside the pixel data.
    file.resize(file.size() / 2);
    Write("cut.qoi", file);
    engine::LogCapture log;
    auto sprite = engine::Sprite::Load("Atlas/cut");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Width(), 30);  // the header is whole: the layout keeps its size
    EXPECT_EQ(sprite->Surface(), nullptr);
    // The second request and the grey one must also give null without logging again; the single
    // error counted below depends on the failure being remembered.
    EXPECT_EQ(sprite->Surface(), nullptr);
    EXPECT_EQ(sprite->GreySurface(), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("Atlas/cut.qoi"));
}

TEST_F(PictureFileTest, AFrameDecodesOnlyThePicturesItShows) {
    for (const char* name : {"shown.qoi", "hidden.qoi", "under_hidden.qoi"}) {
        Bytes rgba = Pattern(40, 40);
        Write(name, QoiCodec::Encode(rgba.data(), 40, 40, 40 * 4));
    }
    engine::EngineState::Start();
    auto& loop = engine::FrameLoop::Instance();
    engine::Node& scene = *loop.Scene();
    auto picture = [&](engine::Node* parent, const char* name, const char* path) {
        engine::Node* n = parent->CreateChild(name);
        n->SetSize({200, 200});
        auto* image = n->AddComponent<engine::Image>();
        image->SetSprite(engine::Sprite::Load(path));
        return n;
    };
    picture(&scene, "Shown", "Atlas/shown");
    // Two ways of being hidden are covered: this node is inactive itself, while the child below
    // stays active under an inactive panel.
    picture(&scene, "Hidden", "Atlas/hidden")->SetActive(false);
    engine::Node* panel = scene.CreateChild("Panel");
    picture(panel, "Child", "Atlas/under_hidden");
    panel->SetActive(false);

    auto renderer = engine::Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    renderer->Render(scene);
    // Loading the path again has to return the sprite the image already holds, since a separate
    // copy would not be decoded. Asking IsDecoded does not trigger decoding, so the two hidden
    // pictures stay untouched by the checks.
    EXPECT_TRUE(engine::Sprite::Load("Atlas/shown")->IsDecoded());
    EXPECT_FALSE(engine::Sprite::Load("Atlas/hidden")->IsDecoded());
    EXPECT_FALSE(engine::Sprite::Load("Atlas/under_hidden")->IsDecoded());

    panel->SetActive(true);  // the panel opens: its picture is decoded for the frame that shows it
    loop.Step(0);
    renderer->Render(scene);
    EXPECT_TRUE(engine::Sprite::Load("Atlas/under_hidden")->IsDecoded());
    EXPECT_TRUE(ShowsPattern(*engine::Sprite::Load("Atlas/under_hidden")));
    renderer.reset();
}

}  // namespace
