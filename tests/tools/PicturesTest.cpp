// The interface pictures: the catalogue that screen authors work from matches what is
// generated, 9-slice pictures stretch without smearing their frames, and every picture the
// screens load by a fixed or per-country name exists.
#include "GeneratedFiles.h"

#include "engine/render/QoiCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

using toolstest::LoadPicture;
using toolstest::Picture;
using toolstest::ReadText;
using toolstest::ResourceDir;

// Border stays text because the tests compare it by string equality with the catalogue and the
// border files; only the stretch test parses it into numbers.
struct Entry {
    int Width = 0, Height = 0;
    std::string Border;  // "l b r t"
};

// The pictures the generator reports: path -> size and 9-slice insets.
std::map<std::string, Entry> Manifest() {
    std::map<std::string, Entry> m;
    // Fields are path, width, height and insets; shorter rows are skipped. A path listed twice
    // keeps its last row.
    for (const auto& row : toolstest::ReadTable(toolstest::GeneratedDir() / "assetgen.manifest"))
        if (row.size() >= 4) m[row[0]] = {std::stoi(row[1]), std::stoi(row[2]), row[3]};
    return m;
}

// Width and height straight from the picture file's header.
std::pair<int, int> FileSize(const std::string& path) {
    // The header is enough for the size, so checking every picture does not need its pixels.
    const std::string b = ReadText(ResourceDir() / (path + ".qoi"), engine::QoiCodec::HeaderBytes);
    const auto size =
        engine::QoiCodec::ReadHeader(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
    // An unreadable header becomes 0 x 0, which fails the comparison with the manifest's size
    // instead of needing a check of its own.
    return size ? std::make_pair(size->Width, size->Height) : std::make_pair(0, 0);
}

// One row can describe a whole family of pictures through its placeholders, and then its size and
// insets apply to each of them.
struct CatalogueRow {
    std::string Pattern;  // resource path with {placeholders}
    int Width = 0, Height = 0;
    std::string Border;  // "l b r t" or "0 0 0 0"
};

std::vector<CatalogueRow> Catalogue() {
    std::vector<CatalogueRow> rows;
    std::istringstream in(ReadText(toolstest::SourceDir() / "tools/assetgen/CATALOGUE.md"));
    // | `Atlas/...` | 150×170 | 64 76 64 62 | use |
    const std::regex row(R"(^\| `([^`]+)` \| (\d+)×(\d+) \| ([^|]+) \|)");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Headings, prose and the table's own header line do not fit the expression and are passed
        // over.
        if (!std::regex_search(line, m, row)) continue;
        std::string border = m[4].str();
        // The cell may be padded to line up its column; trailing spaces would break the string
        // comparison with the manifest.
        border.erase(border.find_last_not_of(' ') + 1);
        // A dash in the catalogue means no insets, which the manifest writes as four zeros.
        if (border == "—") border = "0 0 0 0";
        rows.push_back({m[1].str(), std::stoi(m[2].str()), std::stoi(m[3].str()), border});
    }
    return rows;
}

std::regex PatternRegex(const std::string& pattern) {
    // Each {placeholder} in lower-case letters becomes one run of letters and digits: "cell_{n}"
    // matches "cell_12" but not "cell_1_b". The rest of the pattern is used as a regular
    // expression unchanged.
    return std::regex(std::regex_replace(pattern, std::regex(R"(\{[a-z]+\})"), "[A-Za-z0-9]+"));
}

TEST(GeneratedPictures, CatalogueDescribesEveryGeneratedPicture) {
    const auto manifest = Manifest();
    const auto catalogue = Catalogue();
    // Without these minimums, an empty manifest or catalogue would leave the loops below with
    // little or nothing to check.
    ASSERT_GT(manifest.size(), 100u) << "the picture manifest is missing or short";
    ASSERT_GT(catalogue.size(), 50u) << "CATALOGUE.md has no picture rows";

    std::set<std::string> described;
    for (const CatalogueRow& row : catalogue) {
        const std::regex re = PatternRegex(row.Pattern);
        // The fixed text before the first placeholder, or the whole pattern when it has none,
        // since substr accepts npos as a length.
        const std::string prefix = row.Pattern.substr(0, row.Pattern.find('{'));
        int matches = 0;
        // The map is sorted by path, so the paths sharing a prefix sit together: start at the
        // first and stop at the first that differs.
        for (auto it = manifest.lower_bound(prefix); it != manifest.end() && it->first.rfind(prefix, 0) == 0;
             ++it) {
            const auto& [path, e] = *it;
            // The prefix alone lets in too much: a row for "Atlas/TaskPanel/title" also reaches
            // "Atlas/TaskPanel/title1", which the full match turns away.
            if (!std::regex_match(path, re)) continue;
            ++matches;
            described.insert(path);
            EXPECT_EQ(e.Width, row.Width) << path << " (catalogue row " << row.Pattern << ")";
            EXPECT_EQ(e.Height, row.Height) << path;
            EXPECT_EQ(e.Border, row.Border) << path << " 9-slice insets";
        }
        EXPECT_GT(matches, 0) << "the catalogue lists " << row.Pattern << " but nothing like it is generated";
    }
    // The other direction: a picture that no catalogue row matched is missing from `described`.
    for (const auto& [path, e] : manifest) {
        EXPECT_TRUE(described.count(path)) << path << " is generated but not in CATALOGUE.md";
        // The manifest tells the truth about the files on disk.
        EXPECT_EQ(FileSize(path), std::make_pair(e.Width, e.Height)) << path;
        // The four values are joined with single spaces to give the manifest's form. When they
        // cannot be read, the manifest must claim no insets.
        std::ifstream border(ResourceDir() / (path + ".qoi.border"));
        std::string l, b, r, t;
        if (border >> l >> b >> r >> t)
            EXPECT_EQ(l + " " + b + " " + r + " " + t, e.Border) << path;
        else
            EXPECT_EQ(e.Border, "0 0 0 0") << path << " has insets but no border file";
    }
}

// Largest colour or alpha difference along each row of the picture's stretched middle columns.
int WorstRowSpread(const Picture& p, int left, int right) {
    // Pixels are compared only within their own row, so shading from top to bottom is allowed
    // while a change from left to right counts. If the insets leave no columns, hi - lo is -255
    // and the result stays 0.
    int worst = 0;
    for (int y = 0; y < p.Height; ++y) {
        for (int c = 0; c < 4; ++c) {
            int lo = 255, hi = 0;
            for (int x = left; x < p.Width - right; ++x) {
                lo = std::min<int>(lo, p.At(x, y)[c]);
                hi = std::max<int>(hi, p.At(x, y)[c]);
            }
            worst = std::max(worst, hi - lo);
        }
    }
    return worst;
}

TEST(GeneratedPictures, SlicedPicturesStretchWithoutSmearingTheirFrames) {
    // Painted (not wood-grained) pieces must be the same all along the part that stretches,
    // or their corners and gloss would smear when a panel is widened.
    const std::set<std::string> grained = {"Atlas/Board/shelf", "Atlas/Board/cabinet", "Atlas/Board/box",
                                           "Atlas/Board/table"};
    int sliced = 0;
    for (const auto& [path, e] : Manifest()) {
        if (e.Border == "0 0 0 0") continue;
        ++sliced;
        std::istringstream in(e.Border);
        // The order is left, bottom, right, top, as in the manifest.
        int l = 0, b = 0, r = 0, t = 0;
        in >> l >> b >> r >> t;
        // Strictly less, so at least one column and one row remain to stretch between the insets.
        EXPECT_LT(l + r, e.Width) << path;
        EXPECT_LT(t + b, e.Height) << path;
        // Wood grain varies along the row by design, so these skip only the uniformity check;
        // their insets have been checked above.
        if (grained.count(path)) continue;
        const auto p = LoadPicture(path);
        ASSERT_TRUE(p) << path;
        EXPECT_LE(WorstRowSpread(*p, l, r), 2) << path << ": the stretched middle is not uniform";
    }
    EXPECT_GT(sliced, 10);
}

TEST(GeneratedPictures, EveryPictureTheScreensNameExists) {
    const char* named[] = {
        "Atlas/MainPanel/remove",      "Atlas/MainPanel/undo",        "Atlas/MainPanel/refresh",
        "Atlas/PassLevel/paizi1",      "Atlas/PassLevel/paizi2",      "Atlas/PassLevel/paizi3",
        "Atlas/TaskPanel/title1",      "Atlas/TaskPanel/title",       "Atlas/TaskPanel/btn",
        "Atlas/TaskPanel/btn_hui",     "Atlas/RankingPanel/ranking1", "Atlas/RankingPanel/ranking2",
        "Atlas/RankingPanel/ranking3", "Atlas/AppraisePanel/star",    "Atlas/AppraisePanel/starBg",
        "Atlas/PaysChannel/pay_other"};
    for (const char* path : named) {
        const auto p = LoadPicture(path);
        ASSERT_TRUE(p) << path << " is missing";
        int opaque = 0;
        // Every fourth byte from index 3 is an alpha value. A 60 x 60 picture needs more than 600
        // pixels with alpha above 128.
        for (size_t i = 3; i < p->Rgba.size(); i += 4)
            opaque += p->Rgba[i] > 128;
        EXPECT_GT(opaque, p->Width * p->Height / 6) << path << " is nearly empty";
    }
    const auto white = LoadPicture("Atlas/UI/white");
    ASSERT_TRUE(white);
    for (std::uint8_t v : white->Rgba)
        EXPECT_EQ(v, 255) << "Atlas/UI/white must be opaque white";
}

int PixelsThatDiffer(const Picture& a, const Picture& b) {
    // Pictures of unequal size count as wholly different; returning here also keeps the index
    // below within both buffers.
    if (a.Width != b.Width || a.Height != b.Height) return a.Width * a.Height;
    int n = 0;
    for (size_t i = 0; i < a.Rgba.size(); i += 4)
        for (int c = 0; c < 4; ++c)
            if (std::abs(a.Rgba[i + c] - b.Rgba[i + c]) > 24) {
                // A pixel counts once however many of its channels differ, hence the break.
                // Differences of up to 24 are ignored.
                ++n;
                break;
            }
    return n;
}

TEST(GeneratedPictures, EveryCountryHasItsMoneyAndChannelPictures) {
    // The country table and its payee rules: channel count and picture set per country.
    struct Country {
        const char* Code;
        int Channels;
        const char* Set;
    };
    // Set differs from Code where countries share channel pictures: "au" with 3 channels looks for
    // pay_us1 to pay_us3, while its money pictures still end in "au".
    const Country countries[] = {
        {"ae", 2, "ae"}, {"ar", 3, "ar"}, {"au", 3, "us"}, {"bd", 1, "bd"}, {"br", 2, "br"}, {"ca", 3, "us"},
        {"de", 1, "de"}, {"fr", 1, "de"}, {"gb", 2, "gb"}, {"id", 2, "id"}, {"in", 1, "in"}, {"jp", 2, "jp"},
        {"kr", 3, "kr"}, {"mx", 3, "mx"}, {"np", 1, "np"}, {"pe", 1, "pe"}, {"ph", 2, "ph"}, {"pk", 2, "pk"},
        {"ru", 2, "ru"}, {"sa", 1, "sa"}, {"us", 3, "us"}};
    for (const Country& c : countries) {
        const std::string cc = c.Code;
        for (const std::string& path : {"Atlas/Golds/gold_" + cc, "Atlas/GoldDui/golds_" + cc,
                                        "Atlas/PassLevelFailPanel/gold_lock_" + cc})
            EXPECT_TRUE(LoadPicture(path)) << path;
        for (int n = 1; n <= c.Channels; ++n) {
            const std::string name = "pay_" + std::string(c.Set) + std::to_string(n);
            EXPECT_TRUE(LoadPicture("Atlas/PaysChannel/" + name)) << name << " for " << cc;
            EXPECT_TRUE(LoadPicture("Atlas/Pays/" + name)) << name << " for " << cc;
        }
    }
    // Each currency shows its own mark: countries with different symbols get different notes.
    const std::pair<const char*, const char*> different[] = {{"us", "gb"}, {"in", "bd"}, {"ae", "sa"},
                                                             {"jp", "kr"}, {"de", "ru"}, {"br", "pe"}};
    for (auto [a, b] : different) {
        const auto pa = LoadPicture(std::string("Atlas/Golds/gold_") + a);
        const auto pb = LoadPicture(std::string("Atlas/Golds/gold_") + b);
        ASSERT_TRUE(pa && pb);
        // More than 40 pixels must differ, so a few stray ones do not pass for another currency
        // mark.
        EXPECT_GT(PixelsThatDiffer(*pa, *pb), 40) << a << " and " << b << " show the same currency mark";
    }
}

TEST(GeneratedPictures, LocalisedTitlesExistForEveryLanguageOfTheTextTable) {
    const std::string table = ReadText(toolstest::SourceDir() / "content/tables/text.json");
    // The languages are the keys of a text row besides "Index": "xx" or "xxx" before a colon.
    std::set<std::string> languages;
    // Walks the quoted strings in pairs: q is the opening quote and end the closing one. Setting q
    // to end afterwards makes the next search begin beyond this string.
    for (size_t q = table.find('"'); q != std::string::npos; q = table.find('"', q + 1)) {
        const size_t end = table.find('"', q + 1);
        if (end == std::string::npos) break;
        const std::string word = table.substr(q + 1, end - q - 1);
        const size_t colon = table.find_first_not_of(" \t", end + 1);
        // A key is followed by a colon, after spaces or tabs at most; a value is not, so a short
        // lower-case word used as text is not taken for a language.
        const bool isKey = colon != std::string::npos && table[colon] == ':';
        if (isKey && (word.size() == 2 || word.size() == 3) &&
            std::all_of(word.begin(), word.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }))
            languages.insert(word);
        q = end;
    }
    // A missing or unreadable table would give no languages, and the loop below would then pass
    // without looking at a picture.
    ASSERT_GE(languages.size(), 16u);
    for (const std::string& lang : languages) {
        for (const char* name : {"level_complete", "level_failed", "congratulations"}) {
            const std::string path = std::string("Atlas/TextImages/") + name + "_" + lang;
            const auto p = LoadPicture(path);
            ASSERT_TRUE(p) << path;
            int ink = 0;
            for (size_t i = 3; i < p->Rgba.size(); i += 4)
                ink += p->Rgba[i] > 200;
            // Lettering covers little of its picture, so one fortieth is enough: 400 x 80 needs
            // more than 800 pixels with alpha above 200.
            EXPECT_GT(ink, p->Width * p->Height / 40) << path << " shows (almost) no text";
        }
    }
}

}  // namespace
