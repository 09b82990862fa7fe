// The desktop's backend of SettingsStore: one SQLite file (WAL, synchronous=FULL), one table of
// key-value rows; a Save is one transaction. The write-ahead log is copied back into the file
// every few saves, so the two stay well under a megabyte however long the game is played.
#include "engine/store/SettingsStore.h"

#include "engine/log/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Bumped when the table layout changes; a store written by a later layout is still read as is.
constexpr int StoreFormatVersion = 1;

// What the write-ahead log may hold before it is copied into the database and started over.
// Every save appends the pages it changed (one 64 KiB page for the player record), and SQLite's
// own default of 1,000 pages let the log grow to 64 MiB over a long session. Checkpointing every
// few saves costs one more sync of the database file each time; the commit of each save stays
// as durable as before.
constexpr long long LogBudgetBytes = 512 * 1024;

enum class OpenOutcome { Ok, Unreadable, Busy };

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string DbError(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (code " + std::to_string(rc) + ")";
}

// An empty file is a new database; any other must start with SQLite's magic text.
bool HasDatabaseHeader(const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return true;  // let SQLite say what is wrong with it
    if (fs::file_size(file, ec) == 0 && !ec) return true;
    static constexpr char Magic[] = "SQLite format 3";  // 16 bytes with the terminating zero
    char header[sizeof Magic] = {};
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return true;
    size_t read = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (read == sizeof header && std::memcmp(header, Magic, sizeof Magic) == 0) return true;
    error = "not an SQLite database";
    return false;
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs one statement that may return rows; `firstValue` gets column 0 of the first row.
int Exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

}  // namespace

fs::path SettingsStore::DefaultDataDir() {
    // The desktop base-directory rules: a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "shelfmatch";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home && *home) return fs::path(home) / ".local" / "share" / "shelfmatch";
    return fs::current_path() / "shelfmatch-data";
}

struct SettingsStore::Backend {
    sqlite3* Db = nullptr;
    sqlite3_stmt* Upsert = nullptr;
    sqlite3_stmt* Delete = nullptr;

    ~Backend() { FinalizeAll(); }
    void FinalizeAll() {
        sqlite3_finalize(Upsert);
        sqlite3_finalize(Delete);
        Upsert = Delete = nullptr;
        if (Db) sqlite3_close_v2(Db);
        Db = nullptr;
    }
    // Opens `file` and reads every row into `values`.
    OpenOutcome TryOpen(const fs::path& file, std::map<std::string, std::string, std::less<>>& values,
                        std::string& error);
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() {
    Close();
}

void SettingsStore::CloseBackend() {
    _backend.reset();
}

OpenOutcome SettingsStore::Backend::TryOpen(const fs::path& file,
                                            std::map<std::string, std::string, std::less<>>& values,
                                            std::string& error) {
    FinalizeAll();
    values.clear();
    int rc = sqlite3_open_v2(file.c_str(), &Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        error = DbError(Db, code);
        FinalizeAll();
        values.clear();
        return IsBusy(code) ? OpenOutcome::Busy : OpenOutcome::Unreadable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(Db, 1);
    sqlite3_busy_timeout(Db, 2000);

    // Large pages: the player record with its board fits in one or two, so a save writes few
    // log frames. Only takes effect when the file is new.
    if ((rc = Exec(Db, "PRAGMA page_size=65536")) != SQLITE_OK) return fail(rc);
    std::string mode;
    if ((rc = Exec(Db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        error = "the store cannot use a write-ahead log (journal mode '" + mode + "')";
        FinalizeAll();
        return OpenOutcome::Unreadable;
    }
    // FULL: a commit is on disk when Save returns, not just safe from a crash of this process.
    if ((rc = Exec(Db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    // Keep the log within its budget: a checkpoint once it holds that many pages (run by the
    // save that reaches it, after its commit), and the file cut back to the budget when the
    // log starts over. Both are settings of this connection, so an existing store gets them too
    // and a log grown long before shrinks after its next few saves.
    std::string pageSize;
    if ((rc = Exec(Db, "PRAGMA page_size", &pageSize)) != SQLITE_OK) return fail(rc);
    const long long logFrame = std::max(512LL, std::atoll(pageSize.c_str())) + 24;  // page + frame header
    const std::string checkpointEvery =
        "PRAGMA wal_autocheckpoint=" + std::to_string(std::max(1LL, LogBudgetBytes / logFrame));
    if ((rc = Exec(Db, checkpointEvery.c_str())) != SQLITE_OK) return fail(rc);
    const std::string logLimit = "PRAGMA journal_size_limit=" + std::to_string(LogBudgetBytes);
    if ((rc = Exec(Db, logLimit.c_str())) != SQLITE_OK) return fail(rc);
    std::string check;
    if ((rc = Exec(Db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        error = "integrity check failed: " + check;
        FinalizeAll();
        return OpenOutcome::Unreadable;
    }
    rc = Exec(Db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
    if (rc != SQLITE_OK) return fail(rc);
    std::string version;
    if ((rc = Exec(Db, "PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
    if (version == "0") {
        std::string sql = "PRAGMA user_version=" + std::to_string(StoreFormatVersion);
        if ((rc = Exec(Db, sql.c_str())) != SQLITE_OK) return fail(rc);
    }

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(Db, "SELECT key, value FROM settings", -1, &select, nullptr)) != SQLITE_OK)
        return fail(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        auto text = [&](int col) {
            const unsigned char* p = sqlite3_column_text(select, col);
            return std::string(p ? reinterpret_cast<const char*>(p) : "",
                               static_cast<size_t>(sqlite3_column_bytes(select, col)));
        };
        values.insert_or_assign(text(0), text(1));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc);

    rc = sqlite3_prepare_v3(Db,
                            "INSERT INTO settings(key, value) VALUES(?1, ?2) "
                            "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &Upsert, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_prepare_v3(Db, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &Delete,
                            nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenOutcome::Ok;
}

bool SettingsStore::Open(const fs::path& file) {
    Close();
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("SettingsStore: cannot create the data directory '" + file.parent_path().string() + "' (" +
                   ec.message() + "); settings of this run are kept in memory only");
        OpenInMemory();
        return false;
    }
    bool existed = fs::exists(fs::symlink_status(file, ec));

    _backend = std::make_unique<Backend>();
    std::string error;
    // A file that is not SQLite at all never reaches SQLite: it would take a "-wal" beside it for
    // its own and check it into (or delete it beside) a file that is not its own.
    OpenOutcome outcome = existed && !HasDatabaseHeader(file, error)
                              ? OpenOutcome::Unreadable
                              : _backend->TryOpen(file, _values, error);
    if (outcome == OpenOutcome::Ok) {
        _path = file;
        _open = true;
        Log::Dev("SettingsStore: " + std::string(existed ? "opened " : "created ") + file.string());
        return true;
    }
    if (outcome == OpenOutcome::Busy || !existed || !fs::is_regular_file(fs::symlink_status(file, ec))) {
        Log::Error("SettingsStore: cannot open '" + file.string() + "' (" + error +
                   "); settings of this run are kept in memory only");
        OpenInMemory();
        return false;
    }

    // The file is there but is no store we can read: keep its bytes beside it for a later look
    // and start over at the usual place, so the next run finds the new store.
    fs::path aside = file;
    aside += ".unreadable-" + Stamp();
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += ".unreadable-" + Stamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("SettingsStore: cannot read '" + file.string() + "' (" + error + ") nor move it aside (" +
                   ec.message() + "); settings of this run are kept in memory only");
        OpenInMemory();
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        if (fs::exists(fs::symlink_status(side, ec))) {
            fs::path sideAside = aside;
            sideAside += suffix;
            fs::rename(side, sideAside, ec);
            if (ec) fs::remove(side, ec);  // a log without its database is of no use to anyone
        }
    }
    std::string freshError;
    if (_backend->TryOpen(file, _values, freshError) != OpenOutcome::Ok) {
        Log::Error("SettingsStore: cannot read '" + file.string() + "' (" + error + "); moved it to '" +
                   aside.string() + "', but a fresh store cannot be made there either (" + freshError +
                   "); settings of this run are kept in memory only");
        OpenInMemory();
        return false;
    }
    Log::Error("SettingsStore: cannot read '" + file.string() + "' (" + error + "); moved it to '" +
               aside.string() + "' and started a fresh store");
    _path = file;
    _open = true;
    return false;
}

bool SettingsStore::WriteDirty(std::string& error) {
    sqlite3* db = _backend ? _backend->Db : nullptr;
    if (!db) {
        error = ": the store is not open";
        return false;
    }
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::string failedKey;
    if (rc == SQLITE_OK) {
        for (const auto& key : _dirty) {
            auto it = _values.find(key);
            sqlite3_stmt* stmt = it != _values.end() ? _backend->Upsert : _backend->Delete;
            sqlite3_reset(stmt);
            rc = BindText(stmt, 1, key);
            if (rc == SQLITE_OK && it != _values.end()) rc = BindText(stmt, 2, it->second);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(stmt);
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (rc != SQLITE_OK) {
                failedKey = key;
                break;
            }
        }
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        error = (failedKey.empty() ? std::string() : " at key '" + failedKey + "'") + ": " + DbError(db, rc);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

}  // namespace engine
