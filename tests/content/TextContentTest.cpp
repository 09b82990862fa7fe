// The shipped texts: every text id the game shows has a row, every row is written in all
// sixteen languages, and every translation keeps the values and colours of the English one.
//
// Text ids are collected from the sources, so a new call needs no edit here:
//   - code under game/ and platform/ (*.h, *.cpp) that passes a literal id to
//       GetTextById(<n>)                 the text table, or TableManager's shortcut
//       ShowPopTip(<n>, ...)             a pop tip
//       MessagePanel ... Show(<n>, ...)  the message box (Show on a line naming MessagePanel)
//   - templates under resources/ (*.json) whose components carry a fixed label:
//       {"type": "TextUtil", "Id": <n>}
// Ids passed through a variable are not seen; the ids named in the game's design are checked
// by number below.
#include "game/tables/TableManager.h"
#include "game/tables/TextInfo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path SourceDir = SHELFMATCH_SOURCE_DIR;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// id -> first place that uses it ("game/ui/UIManager.cpp:42")
using Uses = std::map<int, std::string>;

// The ids one line of code passes to the text calls.
std::vector<int> IdsInCode(const std::string& line) {
    static const std::regex call(R"((?:GetTextById|ShowPopTip)\s*\(\s*(\d+)\s*[,)])");
    static const std::regex box(R"(MessagePanel.*\bShow\s*\(\s*(\d+)\s*[,)])");
    std::vector<int> ids;
    const bool maybeCall =
        line.find("GetTextById") != std::string::npos || line.find("ShowPopTip") != std::string::npos;
    const bool maybeBox = line.find("MessagePanel") != std::string::npos;
    for (const auto& [re, maybe] : {std::pair{&call, maybeCall}, std::pair{&box, maybeBox}}) {
        if (!maybe) continue;
        for (std::sregex_iterator it(line.begin(), line.end(), *re), end; it != end; ++it)
            ids.push_back(std::stoi((*it)[1]));
    }
    return ids;
}

void ScanCode(const fs::path& dir, Uses& uses) {
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const auto ext = e.path().extension();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (int id : IdsInCode(line))
                uses.emplace(id, fs::relative(e.path(), SourceDir).string() + ":" + std::to_string(n));
    }
}

void CollectLabels(const nlohmann::json& j, const std::string& where, Uses& uses) {
    if (j.is_object()) {
        auto type = j.find("type");
        auto id = j.find("Id");
        if (type != j.end() && *type == "TextUtil" && id != j.end() && id->is_number_integer())
            uses.emplace(id->get<int>(), where);
        for (const auto& [key, value] : j.items())
            CollectLabels(value, where, uses);
    } else if (j.is_array()) {
        for (const auto& value : j)
            CollectLabels(value, where, uses);
    }
}

void ScanTemplates(const fs::path& dir, Uses& uses) {
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        auto doc = nlohmann::json::parse(ReadText(e.path()), nullptr, false);
        if (doc.is_discarded()) continue;  // not ours to judge here
        CollectLabels(doc, fs::relative(e.path(), SourceDir).string(), uses);
    }
}

// The values and colour marks a text carries: "{0}".."{9}", "#C" and rich-text tags.
std::multiset<std::string> Marks(const std::string& text) {
    static const std::regex mark(R"(\{\d+\}|#C|<[^>]+>)");
    std::multiset<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), mark), end; it != end; ++it)
        out.insert(it->str());
    return out;
}

class TextContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game::SingletonRegistry::ResetAll();
        TableManager::Instance().Init();  // the resource the build packed
    }
    static void TearDownTestSuite() { game::SingletonRegistry::ResetAll(); }
    static const TextTable& Texts() { return *TableManager::Instance().TextTable; }
};

}  // namespace

TEST(TextIdScan, SeesEveryPatternThatPassesALiteralId) {
    EXPECT_EQ(IdsInCode("label->Text = TableManager::GetTextById(16);"), std::vector<int>{16});
    EXPECT_EQ(IdsInCode("t.GetTextById( 74 ) + TextTable->GetTextById(64)"), (std::vector<int>{74, 64}));
    EXPECT_EQ(IdsInCode("UIManager::Instance().ShowPopTip(65);"), std::vector<int>{65});
    EXPECT_EQ(IdsInCode("ShowPopTip(55, {count});"), std::vector<int>{55});
    EXPECT_EQ(IdsInCode("MessagePanel::Instance()->Show(81, [this] { Register(); }, \"#1\");"),
              std::vector<int>{81});
    EXPECT_TRUE(
        IdsInCode("ShowPopTip(id); GetTextById(row.Index); ShowPanel<DaoJuGetPanel>(0); Show(3);").empty());

    Uses uses;
    CollectLabels(nlohmann::json::parse(R"({"name":"Root","children":[{"name":"Title","components":[
        {"type":"Label","Text":"x"},{"type":"TextUtil","Id":230}]}]})"),
                  "panel", uses);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses.begin()->first, 230);
}

TEST_F(TextContent, EveryIdTheGameShowsHasARowInAllSixteenLanguages) {
    ASSERT_TRUE(TableManager::Instance().TextTable);
    ASSERT_TRUE(TableManager::Instance().LevelTable);

    Uses uses;
    // The ids the game's screens are designed around.
    for (int id :
         {2,  10, 16, 28, 41, 49, 50, 51, 52, 53, 54, 55, 56, 57,  58,  59,  60,  64,  65,  66,  67,
          68, 71, 74, 75, 77, 78, 81, 83, 84, 85, 86, 95, 96, 101, 106, 107, 108, 112, 113, 114, 120})
        uses.emplace(id, "the game's design");
    ScanCode(SourceDir / "game", uses);
    ScanCode(SourceDir / "platform", uses);
    ScanTemplates(SourceDir / "resources", uses);

    for (const auto& [id, where] : uses) {
        const TextInfo* row = Texts().Find(id);
        if (!row) {
            ADD_FAILURE() << "text " << id << " (used in " << where
                          << ") has no row in content/tables/text.json";
            continue;
        }
        for (int c = 0; c < TextInfo::ColumnCount; ++c) {
            auto code = TextInfo::ColumnNames()[c];
            EXPECT_FALSE((row->*TextInfo::Column(code)).empty())
                << "text " << id << " (used in " << where << ") has no \"" << code << "\" text";
        }
    }
}

TEST_F(TextContent, EveryRowIsCompleteAndKeepsTheMarksOfItsEnglishText) {
    std::set<int> seen;
    for (const auto& row : Texts().list) {
        EXPECT_TRUE(seen.insert(row.Index).second)
            << "text " << row.Index << " has two rows; only the first is shown";
        const auto expected = Marks(row.en);
        for (int c = 0; c < TextInfo::ColumnCount; ++c) {
            auto code = TextInfo::ColumnNames()[c];
            const std::string& text = row.*TextInfo::Column(code);
            EXPECT_FALSE(text.empty()) << "text " << row.Index << " \"" << code << "\" is empty";
            EXPECT_EQ(text.find_first_not_of(" \t\r\n"), 0u)
                << "text " << row.Index << " \"" << code << "\" starts blank";
            EXPECT_EQ(Marks(text), expected) << "text " << row.Index << " \"" << code << "\": " << text;
        }
    }
}

TEST_F(TextContent, ThePackedResourceIsUpToDateWithTheTableFiles) {
    const TextTable source = TextTable::Parse(ReadText(SourceDir / "content/tables/text.json"));
    ASSERT_EQ(source.list.size(), Texts().list.size())
        << "rebuild: the packed texts are older than text.json";
    for (std::size_t i = 0; i < source.list.size(); ++i) {
        EXPECT_EQ(source.list[i].Index, Texts().list[i].Index);
        EXPECT_EQ(source.list[i].en, Texts().list[i].en);
    }
    const LevelTable level = LevelTable::Parse(ReadText(SourceDir / "content/tables/level.json"));
    ASSERT_EQ(level.list.size(), TableManager::Instance().LevelTable->list.size());
}
