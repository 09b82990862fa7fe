// Loading the level and text tables from the packed resource.
#include "TablesFixture.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CoreState.h"
#include "game/tables/TableManager.h"
#include "tests/support/ScratchDir.h"

#include <filesystem>
#include <stdexcept>

namespace {

// Loads the bytes into the shared TableManager and turns a failure into its message, so cases can
// compare plain strings. Only a runtime_error is caught; an exception outside that family escapes
// and fails the test.
std::string InitError(const std::vector<std::uint8_t>& resource) {
    try {
        TableManager::Instance().InitFromBytes(resource);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST_F(TablesTest, LevelAndTextEntriesLoadAndOtherTablesAreIgnored) {
    engine::LogCapture log;
    auto& tm = TableManager::Instance();
    // The notes entry would fail a JSON parser, so a load that succeeds without logging an error
    // shows that an entry no table asks for does no harm.
    tm.InitFromBytes(
        Pack({{"notes.json", "this is not json"}, {"level.json", LevelJson}, {"text.json", TextJson}}));

    ASSERT_TRUE(tm.LevelTable);
    ASSERT_EQ(tm.LevelTable->list.size(), 2u);
    EXPECT_EQ(tm.LevelTable->list[0].layer, "1|2");
    EXPECT_EQ(tm.LevelTable->list[0].type, "1_6|2_6");
    EXPECT_EQ(tm.LevelTable->list[1].group, "1_3");
    EXPECT_EQ(tm.LevelTable->LayerCount, 3);  // Init ran: 2 + 1 layer entries

    ASSERT_TRUE(tm.TextTable);
    ASSERT_EQ(tm.TextTable->list.size(), 1u);
    EXPECT_EQ(tm.TextTable->list[0].Index, 65);
    EXPECT_EQ(tm.TextTable->list[0].zh, "盒子已满");
    EXPECT_EQ(tm.TextTable->list[0].hi, "बॉक्स भर गया है");
    EXPECT_TRUE(tm.TextTable->list[0].ja.empty());  // missing column

    ASSERT_TRUE(tm.TaskTable);
    EXPECT_TRUE(log.Errors().empty());
}

// "Level.json" differs from the table's name only in its capital, and that is enough to leave
// LevelTable empty. The missing entry is logged rather than thrown, so the other tables still
// load.
TEST_F(TablesTest, TableNamesAreCaseSensitiveAndAMissingTableStaysAbsent) {
    engine::LogCapture log;
    auto& tm = TableManager::Instance();
    tm.InitFromBytes(Pack({{"Level.json", LevelJson}, {"text.json", TextJson}}));
    EXPECT_FALSE(tm.LevelTable);
    EXPECT_TRUE(tm.TextTable);
    EXPECT_TRUE(tm.TaskTable);  // built whatever the resource holds
    EXPECT_TRUE(log.HasError("no \"level\" entry"));
}

TEST_F(TablesTest, TheTableNameIsTheFileNameBeforeItsFirstDot) {
    auto& tm = TableManager::Instance();
    // "level" (no extension) and "level.v2.json" are both the level table; the later one wins.
    tm.InitFromBytes(Pack({{"level", R"({"list":[{"layer":"1"}]})"},
                           {"level.v2.json", R"({"LayerCount":4,"list":[{"layer":"1|2"}]})"},
                           {"text", TextJson}}));
    ASSERT_TRUE(tm.LevelTable);
    // The later entry replaces the earlier one instead of adding to it: counting the first entry's
    // single layer as well would give 7.
    EXPECT_EQ(tm.LevelTable->LayerCount, 6);  // 4 from the JSON, plus 2 counted by Init
    EXPECT_TRUE(tm.TextTable);
}

TEST_F(TablesTest, TextLookupUsesTheFirstRowOfAnIdAndTheNumberWhenThereIsNone) {
    auto& tm = TableManager::Instance();
    // The static lookup must work with no table loaded, so this line has to come before the first
    // InitFromBytes.
    EXPECT_EQ(TableManager::GetTextById(7), "7");  // before the table step: the number, no crash
    tm.InitFromBytes(
        Pack({{"level.json", LevelJson}, {"text.json", R"({"list":[{"Index":7,"zh":"第一","en":"first"},
                                                      {"Index":7,"zh":"第二","en":"second"},
                                                      {"Index":-3,"zh":"负"}]})"}}));
    tm.SetLanguage("en");
    EXPECT_EQ(tm.TextTable->GetTextById(7), "first");
    EXPECT_EQ(tm.TextTable->GetTextById(5), "5");
    // The row for -3 exists, so its missing text reads as empty; the number is returned only when
    // no row has the id, as with 5 above.
    EXPECT_EQ(tm.TextTable->GetTextById(-3), "");  // no "en" text and no English fallback text
    EXPECT_EQ(TableManager::GetTextById(999), "999");
    tm.SetLanguage("zh");
    // The language can change after loading: the same row now gives its other column, with no
    // second load.
    EXPECT_EQ(TableManager::GetTextById(7), "第一");
}

TEST_F(TablesTest, KeysOfTheWrongKindAreErrorsAndNullOrUnknownKeysAreNot) {
    auto& tm = TableManager::Instance();
    tm.InitFromBytes(
        Pack({{"level.json", R"({"list":[{"layer":"1","type":null,"extra":[1,{"a":2}]}],"Other":1})"},
              {"text.json", R"({"list":[{"Index":1,"en":null,"Note":"x"}]})"}}));
    // A null cell reads like a missing one, leaving the string empty, and the unknown nested
    // "extra" member is skipped.
    EXPECT_EQ(tm.LevelTable->list[0].type, "");
    EXPECT_EQ(tm.TextTable->list[0].Index, 1);

    // A row that would load, but with a member nested far deeper than any table of ours.
    const std::string deep =
        R"({"list":[{"layer":"1","extra":)" + std::string(200000, '[') + std::string(200000, ']') + "}]}";
    struct Case {
        const char* entry;
        const char* json;
        const char* message;
    };
    // The first case borrows its text from deep, so that string has to outlive this array. Among
    // the integers, 4294967296 is 2^32, which would become 0 if cut to 32 bits instead of being
    // refused. The unfinished list is nine characters long, so its error is reported at column 10.
    // Row numbers in messages count from zero.
    const Case cases[] = {
        {"level.json", deep.c_str(), "entry 'level.json': not valid JSON: nested deeper than 64 levels"},
        {"text.json", R"({"list":[{"Index":1,"en":"a"},{"Index":"2"}]})",
         "entry 'text.json': list[1].Index is not a 32-bit integer"},
        {"text.json", R"({"list":[{"Index":4294967296}]})", "list[0].Index is not a 32-bit integer"},
        {"text.json", R"({"list":[{"Index":1.5}]})", "list[0].Index is not a 32-bit integer"},
        {"text.json", R"({"list":[{"Index":1,"fil":7}]})", "list[0].fil is not a string"},
        {"text.json", R"({"list":{"Index":1}})", "\"list\" is not an array"},
        {"text.json", R"({"list":[5]})", "list[0] is not an object"},
        {"level.json", R"({"list":[{"layer":3}]})", "entry 'level.json': list[0].layer is not a string"},
        {"level.json", R"({"LayerCount":"5"})", "LayerCount is not a 32-bit integer"},
        {"level.json", R"([1,2])", "the table is not a JSON object"},
        {"level.json", R"({"list":[)",
         "entry 'level.json': not valid JSON: parse error at line 1, column 10"},
        {"level.json", "{\"list\":[{\"layer\":\"\xff\"}]}", "not valid JSON"},  // not UTF-8
        {"text.json", R"({"list":[{"Index":2e2222}]})", "not valid JSON: number overflow"},
    };
    for (const auto& c : cases) {
        // The table not under test gets an empty object, which is valid, so the error can come
        // only from the case's own entry.
        std::string other = std::string(c.entry) == "text.json" ? "level.json" : "text.json";
        std::string error = InitError(Pack({{other, "{}"}, {c.entry, c.json}}));
        // Finding the prefix at position 0 means the message starts with the resource name; the
        // case's own text may stand anywhere after it.
        EXPECT_EQ(error.rfind("Tables/tables: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
    }
}

TEST_F(TablesTest, AFailedLoadLeavesTheTablesAsTheyWere) {
    auto& tm = TableManager::Instance();
    tm.InitFromBytes(Pack({{"level.json", LevelJson}, {"text.json", TextJson}}));
    const auto* before = tm.TextTable.get();
    // The valid text entry comes before the broken level entry on purpose: a loader that installed
    // each table as soon as it was read would already have replaced TextTable when the level
    // failed.
    EXPECT_NE(InitError(Pack({{"text.json", TextJson}, {"level.json", "{"}})), "(no error)");
    // The pointer is compared because the reloaded text has the same content, so comparing rows
    // would not reveal a replacement.
    EXPECT_EQ(tm.TextTable.get(), before);
    ASSERT_TRUE(tm.LevelTable);
    EXPECT_EQ(tm.LevelTable->list.size(), 2u);
}

TEST_F(TablesTest, InitReadsTheResourceAndNamesItInEveryFailure) {
    namespace fs = std::filesystem;
    const ScratchDir root("tables");
    fs::create_directories(root / "Tables");
    // Resources are now looked up in the scratch directory alone, so the first Init finds nothing
    // and later ones find just what this test has written.
    engine::Resources::SetRoots({root.Path()});

    // Unlike InitError, this goes through Init and so covers finding and reading the file too.
    // Both returns build a std::string because a lambda's deduced return type must be the same at
    // each return.
    auto initError = [] {
        try {
            TableManager::Instance().Init();
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    {
        engine::LogCapture log;
        // A missing file is reported twice, by the exception and in the log, and both are checked.
        EXPECT_EQ(initError(), "Tables/tables: resource not found");
        EXPECT_TRUE(log.HasError("GetTextAsset not find path: Tables/tables"));
    }

    // The content is valid JSON but not compressed, so the load has to stop at the gzip step
    // before any table is parsed.
    FileUtil::WriteAllText(root / "Tables/tables.bytes", "{\"list\":[]}");
    EXPECT_EQ(initError(), "Tables/tables: not a gzip stream");

    FileUtil::WriteAllBytes(root / "Tables/tables.bytes",
                            Pack({{"level.json", LevelJson}, {"text.json", TextJson}}));
    // The same manager loads normally after two failed attempts, with no reset in between.
    EXPECT_EQ(initError(), "(no error)");
    EXPECT_TRUE(TableManager::Instance().LevelTable);

    engine::CoreState::Reset();
}
