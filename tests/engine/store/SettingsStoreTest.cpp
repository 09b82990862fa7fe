/*
 * Exercises the settings store against real SQLite files, each test working in a temporary
 * directory of its own. Values go through Set and become durable at Save, so the tests close a
 * store by leaving its scope and open a second one to see what reached the disk. Raw SQLite
 * connections and direct file reads give a view that does not depend on the store's own code. The
 * later tests damage or block the files and check that the store still ends up usable, with the
 * old bytes kept and one error logged.
 */
#include "engine/store/SettingsStore.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's writable
        // buffer, and the string holds the real directory name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path File() const { return _dir / SettingsStore::FileName; }

    // Binary mode here and in WriteAll keeps the bytes exact, which the comparisons of damaged
    // files rely on.
    static std::string ReadAll(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void WriteAll(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // What another program reading the file sees right now.
    static std::optional<std::string> ReadWithSqlite(const fs::path& file, const std::string& key,
                                                     std::string* journalMode = nullptr) {
        // Uses a read-only connection of its own, so it sees committed data and nothing a store
        // still holds in memory. The result is empty both when the key has no row and when the
        // query cannot be prepared, for instance because the table does not exist.
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        std::optional<std::string> value;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                    sqlite3_column_bytes(stmt, 0));
            // Statements have to be finalized before sqlite3_close, which otherwise refuses with
            // SQLITE_BUSY and leaves the connection open.
            sqlite3_finalize(stmt);
        }
        if (journalMode && sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK) {
            if (sqlite3_step(stmt) == SQLITE_ROW)
                *journalMode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return value;
    }

    fs::path _dir;
};

// Leaving the inner scope with changes pending must not write them: "kept" reads "not flushed"
// inside, yet comes back as "1" after reopening.
TEST_F(SettingsStoreTest, SavedValuesSurviveReopenAndUnsavedOnesDoNot) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(File()));
        EXPECT_FALSE(store.IsInMemory());
        store.Set("kept", "1");
        store.Set("deleted", "2");
        store.Set("changed", "old");
        ASSERT_TRUE(store.Save());
        store.Delete("deleted");
        store.Set("changed", "new");
        ASSERT_TRUE(store.Save());
        EXPECT_FALSE(store.HasUnsavedChanges());
        store.Set("unsaved", "3");
        store.Set("kept", "not flushed");
        EXPECT_EQ(store.GetString("kept"), "not flushed");  // reads see changes before the flush
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.Get("kept"), "1");
    EXPECT_EQ(store.Get("changed"), "new");
    EXPECT_FALSE(store.Has("deleted"));
    EXPECT_FALSE(store.Has("unsaved"));
    EXPECT_EQ(store.GetString("missing", "fallback"), "fallback");
    // The keys come back in sorted order, although "kept" was set before "changed".
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"changed", "kept"}));
}

// The store stays open throughout, so the second connection sees the value because of the commit
// in Save and not because of a close.
TEST_F(SettingsStoreTest, SaveIsACommitOtherReadersSeeAtOnceInWalMode) {
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    store.Set("UserData", "{\"Coin\":5}");
    EXPECT_EQ(ReadWithSqlite(File(), "UserData"), std::nullopt);  // not yet flushed
    ASSERT_TRUE(store.Save());
    std::string mode;
    EXPECT_EQ(ReadWithSqlite(File(), "UserData", &mode), "{\"Coin\":5}");
    EXPECT_EQ(mode, "wal");
}

// A player record's worth of text that differs from one save to the next, in length too.
std::string RecordText(int save) {
    // Save 199, for example, starts as 46000 + 199 % 13 = 46004 letters 'r' (199 % 26 = 17).
    // Replacing the first 12 with the 7 digits of 1000199 leaves 45999 characters. The number
    // makes each save's text distinct.
    std::string text(46000 + save % 13, static_cast<char>('a' + save % 26));
    text.replace(0, 12, std::to_string(1000000 + save));
    return text;
}

TEST_F(SettingsStoreTest, LongPlayKeepsTheFileAndItsLogSmall) {
    // A store as earlier builds left it after long play: every save appended to the log and
    // nothing copied it back. The connection stays open so that its log is not folded in at close.
    fs::path wal = fs::path(File()).concat("-wal");
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &old), SQLITE_OK);
    for (const char* sql : {"PRAGMA page_size=65536", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=OFF",
                            "PRAGMA wal_autocheckpoint=0",
                            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                            "PRAGMA user_version=1"})
        ASSERT_EQ(sqlite3_exec(old, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_stmt* upsert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(old, "INSERT OR REPLACE INTO settings VALUES('UserData', ?1)", -1, &upsert,
                                 nullptr),
              SQLITE_OK);
    for (int save = 0; save < 200; ++save) {
        const std::string text = RecordText(save);
        sqlite3_bind_text(upsert, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(upsert), SQLITE_DONE);
        // A statement that has been stepped must be reset before the next round can bind a new
        // value to it.
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    // Checks that the setup really produced a large log. Each commit appends at least one whole
    // page, so 200 saves write no less than 200 × 65536 = 13,107,200 bytes.
    ASSERT_GT(fs::file_size(wal), 10'000'000u);

    // Counts the log together with the database, since moving bytes from one to the other would
    // not make the store smaller. The log may be absent, and file_size would throw then.
    auto onDisk = [&] { return fs::file_size(File()) + (fs::exists(wal) ? fs::file_size(wal) : 0); };
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(File()));
        // Closed only after the store has opened. As the last connection it would fold the log in
        // and remove it, and the store would never meet the large log.
        sqlite3_close(old);
        EXPECT_EQ(store.Get("UserData"), RecordText(199));
        std::uintmax_t largest = 0;
        // Appending these 300 records of about 46,000 bytes without reusing log space would take
        // some 13.8 million bytes, far over the limit below.
        for (int save = 200; save < 500; ++save) {
            store.Set("UserData", RecordText(save));
            ASSERT_TRUE(store.Save());
            if (save >= 210) largest = std::max(largest, onDisk());  // the old log is gone by then
        }
        EXPECT_LT(largest, 1'000'000u) << "the database and its log after many saves";
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.Get("UserData"), RecordText(499));
}

// The key would end a quoted literal and drop the table if it were pasted into a statement, so
// finding "other" afterwards shows that it was not.
TEST_F(SettingsStoreTest, KeysAndValuesAreDataNeverSql) {
    const std::string key = "x'); DROP TABLE settings; --";
    // The zero byte is appended as a char because a C string literal would end there. Storing the
    // value by its length rather than up to a terminator is what keeps the text after it.
    const std::string value = std::string("quote ' \" back\\slash, nul ") + '\0' + " and ünïcödé 中文";
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(File()));
        store.Set(key, value);
        store.Set("other", "kept");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(ReadWithSqlite(File(), "other"), "kept");  // the table is still there
    SettingsStore store;
    ASSERT_TRUE(store.Open(File()));
    EXPECT_EQ(store.Get(key), value);
    EXPECT_EQ(store.Get(key)->size(), value.size());
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideUntouchedAndAFreshStoreTakesItsPlace) {
    const std::string garbage = "this was never a database\n" + std::string(5000, '\x7f');
    WriteAll(File(), garbage);
    // A log left beside the main file would belong to no database once a fresh one takes the name,
    // so it has to move too.
    WriteAll(fs::path(File()).concat("-wal"), "stale log");

    engine::LogCapture log;
    {
        SettingsStore store;
        // False here means that the old contents were not loaded, not that the store is unusable:
        // it is on disk at the same path and accepts saves.
        EXPECT_FALSE(store.Open(File()));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(File().string()), std::string::npos);
        EXPECT_NE(log.Errors()[0].find("fresh store"), std::string::npos);
        EXPECT_FALSE(store.IsInMemory());
        EXPECT_EQ(store.Path(), File());
        store.Set("UserData", "fresh");
        EXPECT_TRUE(store.Save());
    }

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(_dir))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 2u);  // the file and its log, side by side
    // Directory iteration has no defined order, so the names are sorted before they are matched to
    // contents.
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(ReadAll(aside[0]), garbage);
    EXPECT_EQ(ReadAll(aside[1]), "stale log");

    // The next run opens the fresh store without complaint.
    log.Clear();
    SettingsStore store;
    EXPECT_TRUE(store.Open(File()));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(store.Get("UserData"), "fresh");
}

TEST_F(SettingsStoreTest, DatabaseWithDamagedPagesIsMovedAsideToo) {
    {
        // The 40 values of 3000 bytes come to 120,000 bytes, enough to push the table past a few
        // pages. The store leaves scope before the file is read, because ReadAll looks at the main
        // file and not at a log beside it.
        SettingsStore store;
        ASSERT_TRUE(store.Open(File()));
        for (int i = 0; i < 40; ++i)
            store.Set("key" + std::to_string(i), std::string(3000, static_cast<char>('a' + i)));
        ASSERT_TRUE(store.Save());
    }
    std::string bytes = ReadAll(File());
    // The page size sits big-endian at offset 16 of the header; 1 stands for 65536.
    size_t pageSize = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    // The two-byte field cannot hold 65536, hence the special value. Bytes 0x10 0x00 give 4096
    // directly, while 0x00 0x01 give 1 and are replaced.
    if (pageSize == 1) pageSize = 65536;
    // Keeps the overwrite of the second page inside the buffer and makes sure that there is data
    // beyond the header.
    ASSERT_GE(bytes.size(), 3 * pageSize);
    // The header page stays intact; the table's first page is overwritten.
    std::fill(bytes.begin() + static_cast<long>(pageSize), bytes.begin() + static_cast<long>(2 * pageSize),
              '\xff');
    WriteAll(File(), bytes);

    engine::LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(File()));
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_FALSE(store.IsInMemory());
    EXPECT_TRUE(store.Keys().empty());
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(_dir))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            keptAside = ReadAll(entry.path()) == bytes;
    EXPECT_TRUE(keptAside);
}

TEST_F(SettingsStoreTest, ADataDirectoryThatCannotBeMadeFallsBackToMemoryWithOneErrorLine) {
    // A regular file in the middle of the path makes creating the directory fail whatever the
    // user's permissions are, which a read-only directory would not do for root.
    WriteAll(_dir / "blocker", "a file where the data directory should be");
    engine::LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.OpenInDir(_dir / "blocker" / "shelfmatch"));
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.IsInMemory());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("blocker"), std::string::npos);
    store.Set("a", "b");
    // Save succeeds in memory too, so callers need no separate path for a store without a file.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.Get("a"), "b");
    EXPECT_EQ(ReadAll(_dir / "blocker"), "a file where the data directory should be");
}

TEST_F(SettingsStoreTest, DefaultDataDirFollowsXdgThenHome) {
    // Copies the value into a string, because the pointer from getenv may stop being valid once
    // setenv changes the variable. An unset variable stays distinct from an empty one, so it can
    // be unset again later.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            setenv(name, v->c_str(), 1);
        else
            unsetenv(name);
    };
    auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path("/data/xdg/shelfmatch"));
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path("/home/player/.local/share/shelfmatch"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SettingsStore::DefaultDataDir(), fs::path("/home/player/.local/share/shelfmatch"));

    // The environment belongs to the whole process, so tests that run later would otherwise see
    // the made-up directories.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
