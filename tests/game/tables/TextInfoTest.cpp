// Which column a text comes from: the player's language, else Chinese, and English when
// the chosen cell is empty.
#include "TablesFixture.h"

#include "game/tables/TableManager.h"
#include "game/tables/TextInfo.h"

namespace {
TextInfo FullRow() {
    TextInfo row;
    for (int i = 0; i < TextInfo::ColumnCount; ++i) {
        auto code = TextInfo::ColumnNames()[i];
        row.*TextInfo::Column(code) = "text-" + std::string(code);
    }
    return row;
}
}  // namespace

TEST(TextInfo, EveryListedLanguageReadsItsOwnColumnAndEverythingElseReadsChinese) {
    const TextInfo row = FullRow();
    for (std::string_view code :
         {"id", "en", "ko", "bn", "ur", "es", "ru", "fr", "ne", "de", "ar", "pt", "hi", "ja", "fil"})
        EXPECT_EQ(row.TextFor(code), "text-" + std::string(code));
    for (std::string_view code : {"zh", "", "xx", "EN", "en-US", "fil "})
        EXPECT_EQ(row.TextFor(code), "text-zh") << "'" << code << "'";
}

TEST(TextInfo, AnEmptyCellFallsBackToEnglish) {
    TextInfo row = FullRow();
    row.pt.clear();
    row.zh.clear();
    EXPECT_EQ(row.TextFor("pt"), "text-en");
    EXPECT_EQ(row.TextFor("xx"), "text-en");  // via the empty Chinese cell
    row.en.clear();
    EXPECT_EQ(row.TextFor("pt"), "");  // English is the last word, even when empty
}

TEST_F(TablesTest, TextFollowsTheLanguageTheManagerWasTold) {
    const TextInfo row = FullRow();
    EXPECT_EQ(row.Text(), "text-zh");  // no language yet
    TableManager::Instance().SetLanguage("ar");
    EXPECT_EQ(row.Text(), "text-ar");
}
