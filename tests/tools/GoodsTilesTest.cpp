// The 34 goods tiles: every kind has a tile of one common size, with see-through rounded
// corners, an item painted in its middle, and no two kinds alike at a glance.
#include "GeneratedFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using toolstest::LoadPicture;
using toolstest::Picture;

constexpr int Kinds = 34;

std::string TilePath(int kind) {
    return "Atlas/Cells/cell_" + std::to_string(kind);
}

// The item area of a tile shrunk to an 8 x 8 colour thumbnail (what a player takes in at a
// glance), composited over grey.
std::vector<double> Thumbnail(const Picture& p) {
    constexpr int N = 8;
    const int x0 = p.Width / 6, x1 = p.Width - p.Width / 6, y0 = p.Height / 10, y1 = p.Height * 3 / 4;
    std::vector<double> t(N * N * 3, 0.0);
    std::vector<int> count(N * N, 0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const int cx = (x - x0) * N / (x1 - x0), cy = (y - y0) * N / (y1 - y0);
            const std::uint8_t* px = p.At(x, y);
            const double a = px[3] / 255.0;
            for (int c = 0; c < 3; ++c)
                t[(cy * N + cx) * 3 + c] += px[c] * a + 128 * (1 - a);
            ++count[cy * N + cx];
        }
    }
    for (int i = 0; i < N * N; ++i)
        for (int c = 0; c < 3; ++c)
            t[i * 3 + c] /= count[i];
    return t;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

class GeneratedTiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tiles.clear();
        for (int k = 1; k <= Kinds; ++k) {
            auto p = LoadPicture(TilePath(k));
            tiles.push_back(p ? *p : Picture{});
        }
    }
    static inline std::vector<Picture> tiles;
};

TEST_F(GeneratedTiles, EveryKindHasATileOfTheCommonSize) {
    for (int k = 1; k <= Kinds; ++k) {
        const Picture& p = tiles[static_cast<size_t>(k - 1)];
        ASSERT_GT(p.Width, 0) << TilePath(k) << " is missing";
        EXPECT_EQ(p.Width, tiles[0].Width) << TilePath(k);
        EXPECT_EQ(p.Height, tiles[0].Height) << TilePath(k);
    }
    // Big enough to read on a phone at the 1080 x 1920 design size, and no wider than the
    // 105 px between the positions of a shelf group, so neighbours never overlap.
    EXPECT_GE(tiles[0].Width, 90);
    EXPECT_LE(tiles[0].Width, 105);
    EXPECT_GE(tiles[0].Height, tiles[0].Width);
    EXPECT_FALSE(LoadPicture(TilePath(Kinds + 1))) << "there are exactly 34 kinds";
}

TEST_F(GeneratedTiles, CornersAreSeeThroughAndTheFaceIsSolid) {
    for (int k = 1; k <= Kinds; ++k) {
        const Picture& p = tiles[static_cast<size_t>(k - 1)];
        ASSERT_GT(p.Width, 0);
        for (auto [x, y] : std::array<std::pair<int, int>, 4>{
                 {{0, 0}, {p.Width - 1, 0}, {0, p.Height - 1}, {p.Width - 1, p.Height - 1}}})
            EXPECT_LT(p.At(x, y)[3], 8) << TilePath(k) << " corner " << x << "," << y;
        EXPECT_EQ(p.At(p.Width / 2, p.Height / 2)[3], 255) << TilePath(k);
        EXPECT_EQ(p.At(p.Width / 2, 6)[3], 255) << TilePath(k) << " top edge of the face";
    }
}

TEST_F(GeneratedTiles, EachTileShowsAColourfulItem) {
    // A blank tile face is cream; an item brings saturated or dark pixels into the middle.
    for (int k = 1; k <= Kinds; ++k) {
        const Picture& p = tiles[static_cast<size_t>(k - 1)];
        ASSERT_GT(p.Width, 0);
        int inked = 0, total = 0;
        for (int y = p.Height / 5; y < p.Height * 3 / 4; ++y) {
            for (int x = p.Width / 5; x < p.Width * 4 / 5; ++x) {
                const std::uint8_t* px = p.At(x, y);
                const int hi = std::max({px[0], px[1], px[2]}), lo = std::min({px[0], px[1], px[2]});
                if (hi - lo > 60 || hi < 150) ++inked;
                ++total;
            }
        }
        EXPECT_GT(inked, total / 5) << TilePath(k) << " looks blank (" << inked << " of " << total << ")";
    }
}

TEST_F(GeneratedTiles, NoTwoKindsLookAlike) {
    std::vector<std::vector<double>> thumbs;
    for (const Picture& p : tiles) {
        ASSERT_GT(p.Width, 0);
        thumbs.push_back(Thumbnail(p));
    }
    double closest = 1e9;
    int a = 0, b = 0;
    for (int i = 0; i < Kinds; ++i) {
        for (int j = i + 1; j < Kinds; ++j) {
            const double d = Distance(thumbs[static_cast<size_t>(i)], thumbs[static_cast<size_t>(j)]);
            if (d < closest) closest = d, a = i + 1, b = j + 1;
        }
    }
    // Mean colour difference per thumbnail channel, 0..255.
    EXPECT_GT(closest, 20.0) << TilePath(a) << " and " << TilePath(b) << " are too alike";
}

}  // namespace
