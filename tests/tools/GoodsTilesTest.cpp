// The 34 goods tiles: every kind has a tile of one common size, with see-through rounded
// corners, an item painted in its middle, and no two kinds alike at a glance, also at phone
// size, where the kinds players mixed up must differ in colour and every item must stand out
// from the cream face.
#include "GeneratedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// ---- at phone size: a 540 px wide screen shows the 1080 px design at half size, so a tile is
// about 50 px wide. The checks below look at tiles shrunk that far, in CIELAB so that distances
// follow what an eye sees (a difference of about 2 is just visible, 10 is plain).

constexpr int PhoneFactor = 2;  // 1080 design px on a 540 px screen

struct Lab {
    double L = 0, A = 0, B = 0;
};

Lab ToLab(double r, double g, double b) {  // sRGB, 0..255
    auto lin = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double R = lin(r), G = lin(g), B = lin(b);
    const double x = (0.4124 * R + 0.3576 * G + 0.1805 * B) / 0.95047;
    const double y = 0.2126 * R + 0.7152 * G + 0.0722 * B;
    const double z = (0.0193 * R + 0.1192 * G + 0.9505 * B) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Lab& a, const Lab& b) {
    return std::sqrt((a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) + (a.B - b.B) * (a.B - b.B));
}

// A tile shrunk by PhoneFactor (an exact box average) and laid over the cabinet's back panel
// that the shelves stand in front of, as Lab pixels; with the item's square (the item is
// centred on the face, the top 87 % of the tile) and the cream face beside it, row by row.
struct PhoneTile {
    int Width = 0, Height = 0;
    std::vector<Lab> Px;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;  // the item's square
    std::vector<Lab> Face;               // per row: the cream face just inside the rim

    const Lab& At(int x, int y) const { return Px[static_cast<size_t>(y) * Width + x]; }
    // Part of the item rather than the face: a plain difference from the cream beside it.
    bool IsItem(int x, int y) const { return DeltaE(At(x, y), Face[static_cast<size_t>(y)]) > 12; }
    template <class F> void ForItemArea(F&& f) const {
        for (int y = Y0; y < Y1; ++y)
            for (int x = X0; x < X1; ++x)
                f(x, y);
    }
};

PhoneTile Shrink(const Picture& p) {
    PhoneTile t;
    t.Width = p.Width / PhoneFactor;
    t.Height = p.Height / PhoneFactor;
    const double back[3] = {0x8c, 0x5e, 0x37};
    for (int y = 0; y < t.Height; ++y) {
        for (int x = 0; x < t.Width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int dy = 0; dy < PhoneFactor; ++dy)
                for (int dx = 0; dx < PhoneFactor; ++dx) {
                    const std::uint8_t* px = p.At(x * PhoneFactor + dx, y * PhoneFactor + dy);
                    const double a = px[3] / 255.0;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += px[c] * a + back[c] * (1 - a);
                }
            const double n = PhoneFactor * PhoneFactor;
            t.Px.push_back(ToLab(sum[0] / n, sum[1] / n, sum[2] / n));
        }
    }
    const int cx = t.Width / 2, cy = t.Height * 45 / 100, half = t.Width * 2 / 5;
    t.X0 = cx - half, t.Y0 = cy - half, t.X1 = cx + half, t.Y1 = cy + half;
    for (int y = 0; y < t.Height; ++y)
        t.Face.push_back(t.At(t.Width / 12, y));
    return t;
}

// Where the colours sit: the item's square as 10 x 10 blocks, each the mean of its pixels;
// compared block by block (mean colour difference).
std::vector<Lab> Layout(const PhoneTile& t) {
    constexpr int N = 10;
    std::vector<Lab> out(N * N);
    std::vector<int> count(out.size(), 0);
    t.ForItemArea([&](int x, int y) {
        const size_t i =
            static_cast<size_t>((y - t.Y0) * N / (t.Y1 - t.Y0) * N + (x - t.X0) * N / (t.X1 - t.X0));
        out[i].L += t.At(x, y).L, out[i].A += t.At(x, y).A, out[i].B += t.At(x, y).B;
        ++count[i];
    });
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {out[i].L / count[i], out[i].A / count[i], out[i].B / count[i]};
    return out;
}

double LayoutDistance(const std::vector<Lab>& a, const std::vector<Lab>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += DeltaE(a[i], b[i]);
    return sum / static_cast<double>(a.size());
}

// What colours, how much: the share of the item's pixels in each of 12 hue sectors (coloured
// pixels) or 3 lightness bands (greys). Two items "share their colours" as far as their
// shares overlap (0 nothing in common, 1 the same make-up).
std::vector<double> ColourShares(const PhoneTile& t) {
    std::vector<double> shares(15, 0.0);
    double n = 0;
    t.ForItemArea([&](int x, int y) {
        if (!t.IsItem(x, y)) return;
        const Lab& c = t.At(x, y);
        size_t bin = 12 + static_cast<size_t>(std::min(2.0, c.L / 34));
        if (std::hypot(c.A, c.B) >= 18) {
            const double degrees = std::atan2(c.B, c.A) * 180 / 3.14159265358979 + 360;
            bin = static_cast<size_t>(degrees / 30) % 12;
        }
        shares[bin] += 1;
        n += 1;
    });
    for (double& s : shares)
        s /= n;
    return shares;
}

double Overlap(const std::vector<double>& a, const std::vector<double>& b) {
    double common = 0;
    for (size_t i = 0; i < a.size(); ++i)
        common += std::min(a[i], b[i]);
    return common;
}

// How well the item stands out from the cream face, in lightness (what still reads on a small,
// bright screen).
struct FaceContrast {
    double Outline = 0;  // share of the item's outline with a plain step (25 L*) from the face
    double Body = 0;     // mean lightness difference of the item's pixels from the face (L*)
};

FaceContrast ContrastOnFace(const PhoneTile& t) {
    auto step = [&](int x, int y) { return std::fabs(t.At(x, y).L - t.Face[static_cast<size_t>(y)].L); };
    auto inItem = [&](int x, int y) {
        return x >= t.X0 && y >= t.Y0 && x < t.X1 && y < t.Y1 && step(x, y) > 6;
    };
    FaceContrast c;
    int body = 0, edge = 0, seen = 0;
    t.ForItemArea([&](int x, int y) {
        if (!inItem(x, y)) return;
        c.Body += step(x, y);
        ++body;
        if (inItem(x - 1, y) && inItem(x + 1, y) && inItem(x, y - 1) && inItem(x, y + 1)) return;
        // A pixel of the outline: the eye takes the strongest step right beside it.
        double strongest = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inItem(x + dx, y + dy)) strongest = std::max(strongest, step(x + dx, y + dy));
        ++edge;
        if (strongest >= 25) ++seen;
    });
    c.Outline = edge ? static_cast<double>(seen) / edge : 0;
    c.Body = body ? c.Body / body : 0;
    return c;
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

    static std::vector<PhoneTile> PhoneTiles() {
        std::vector<PhoneTile> out;
        for (const Picture& p : tiles)
            out.push_back(p.Width > 0 ? Shrink(p) : PhoneTile{});
        return out;
    }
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

TEST_F(GeneratedTiles, NoTwoKindsLookAlikeAtPhoneSize) {
    for (const Picture& p : tiles)
        ASSERT_GT(p.Width, 0);
    std::vector<std::vector<Lab>> layouts;
    for (const PhoneTile& t : PhoneTiles())
        layouts.push_back(Layout(t));
    double closest = 1e9;
    int a = 0, b = 0;
    for (int i = 0; i < Kinds; ++i)
        for (int j = i + 1; j < Kinds; ++j) {
            const double d = LayoutDistance(layouts[static_cast<size_t>(i)], layouts[static_cast<size_t>(j)]);
            if (d < closest) closest = d, a = i + 1, b = j + 1;
        }
    EXPECT_GT(closest, 15.0) << TilePath(a) << " and " << TilePath(b) << " are too alike on a phone";
}

TEST_F(GeneratedTiles, KindsPlayersMixedUpDifferInColourAndInLayout) {
    // Pairs that read as one kind on a phone before their pictures were changed: each pair
    // must now share little of its colours and also place its colours differently.
    struct Pair {
        int A, B;
        const char* Names;
    };
    const Pair pairs[] = {
        {1, 34, "apple / strawberry"}, {22, 33, "avocado / pear"},   {30, 31, "popcorn / cupcake"},
        {20, 24, "soap / candy"},      {13, 24, "lollipop / candy"}, {13, 20, "lollipop / soap"},
    };
    for (const Picture& p : tiles)
        ASSERT_GT(p.Width, 0);
    const std::vector<PhoneTile> phone = PhoneTiles();
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.Names);
        const PhoneTile& a = phone[static_cast<size_t>(pair.A - 1)];
        const PhoneTile& b = phone[static_cast<size_t>(pair.B - 1)];
        EXPECT_LE(Overlap(ColourShares(a), ColourShares(b)), 0.35) << "they share their colours";
        EXPECT_GE(LayoutDistance(Layout(a), Layout(b)), 25.0) << "their colours sit in the same places";
    }
}

TEST_F(GeneratedTiles, EveryItemStandsOutFromTheCreamFaceAtPhoneSize) {
    // Pale goods (sweets, soap, lotion, a bulb, a pear) used to melt into the face; every item
    // now needs a plainly visible outline and a body that differs in lightness from the face.
    for (const Picture& p : tiles)
        ASSERT_GT(p.Width, 0);
    const std::vector<PhoneTile> phone = PhoneTiles();
    for (int k = 1; k <= Kinds; ++k) {
        const FaceContrast c = ContrastOnFace(phone[static_cast<size_t>(k - 1)]);
        EXPECT_GE(c.Outline, 0.75) << TilePath(k) << ": its outline fades into the face";
        EXPECT_GE(c.Body, 18.0) << TilePath(k) << ": the item is barely lighter or darker than the face";
    }
}

}  // namespace
