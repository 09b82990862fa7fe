// What the withdrawal end-to-end tests share: a game whose logs (and the embedded service's
// request lines) go to a file, taps and typing by node path, the stored records of the game and
// of the embedded service read and changed between runs, and a hold on the service's database
// that keeps a request in flight for as long as a test needs.
#pragma once

#include "PlaySupport.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace withdrawal {

namespace fs = std::filesystem;

inline const std::string L = "Main/UI/Layer2/";

// The game with --dev (development log on, the embedded service's request lines too) and its
// standard error appended to `log`.
inline std::unique_ptr<GameProcess> StartLogged(const fs::path& dataDir, const fs::path& log,
                                                std::vector<std::string> args = {}) {
    args.push_back("--dev");
    const int saved = dup(2);
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(fd, 2);
    close(fd);
    auto game = std::make_unique<GameProcess>(dataDir, args);  // the program inherits it
    dup2(saved, 2);
    close(saved);
    return game;
}

inline std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

inline bool Tap(GameProcess& game, const std::string& path) {
    bool ok = game.Send("tap " + path).value("ok", false);
    game.Send("wait 0.3");  // past the click guard and the panel's scale-in
    return ok;
}
inline bool Shown(GameProcess& game, const std::string& path) {
    auto found = game.Send("find " + path);
    return found.value("ok", false) && found.value("active", false);
}
// Taps the field at `path` and types `text` into it.
inline void Type(GameProcess& game, const std::string& path, const std::string& text) {
    ASSERT_TRUE(game.Send("tap " + path).value("ok", false)) << path;
    game.Send("wait 0.1");
    ASSERT_TRUE(game.Send("type " + text).value("ok", false));
}
// The pop tips on screen now; then waits until they have gone.
inline std::vector<int> TipsThenClear(GameProcess& game) {
    auto ids = play::PopTipIds(game);
    game.Send("wait 1.2");
    return ids;
}

// The record as the game stored it (read while the game is not running, or after a kill).
inline nlohmann::json StoredRecord(const fs::path& dataDir) {
    engine::SettingsStore store;
    EXPECT_TRUE(store.OpenInDir(dataDir));
    return nlohmann::json::parse(store.GetString("UserData", "{}"));
}

// The embedded service's database beside the game's data.
class ServiceDb {
public:
    explicit ServiceDb(const fs::path& dataDir) {
        if (sqlite3_open((dataDir / "service.db").c_str(), &_db) != SQLITE_OK)
            ADD_FAILURE() << "no service.db";
        sqlite3_busy_timeout(_db, 5000);
    }
    ~ServiceDb() {
        if (_held) Exec("ROLLBACK");
        sqlite3_close(_db);
    }
    bool Exec(const std::string& sql) {
        char* error = nullptr;
        const bool ok = sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
        if (!ok) ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
        return ok;
    }
    long long Number(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        long long v = -1;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
    std::string Text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string v;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* t = sqlite3_column_text(st, 0)) v = reinterpret_cast<const char*>(t);
        sqlite3_finalize(st);
        return v;
    }
    // The only player's balance, in cents.
    void SetBalance(long long cents) { Exec("UPDATE players SET balance = " + std::to_string(cents)); }
    // Takes the database's write lock: the service's next transaction waits (up to its 5 s)
    // until Release, so its request stays unanswered.
    void Hold() { _held = Exec("BEGIN IMMEDIATE"); }
    void Release() {
        if (_held) Exec("ROLLBACK");
        _held = false;
    }

private:
    sqlite3* _db = nullptr;
    bool _held = false;
};

}  // namespace withdrawal
