#include "service/src/PlayerStore.h"

#include <sqlite3.h>

#include <random>

namespace service {
namespace {

// Bumped whenever the table layout changes; a database of a later layout is not touched.
constexpr int64_t SchemaVersion = 1;

}  // namespace

PlayerStore::~PlayerStore() {
    Close();
}

void PlayerStore::Close() {
    _statements.clear();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

SqliteStatement& PlayerStore::Sql(const char* sql) {
    auto it = _statements.find(std::string_view(sql));
    if (it == _statements.end())
        it = _statements.emplace(sql, std::make_unique<SqliteStatement>(_db, sql)).first;
    return *it->second;
}

void PlayerStore::Begin() {
    Exec("BEGIN IMMEDIATE");
}
void PlayerStore::Commit() {
    Exec("COMMIT");
}
void PlayerStore::Rollback() {
    // A failed step may already have ended the transaction; then there is nothing to undo.
    if (sqlite3_get_autocommit(_db)) return;
    try {
        Exec("ROLLBACK");
    } catch (const StoreError&) {
    }
}

bool PlayerStore::Open(const std::string& path, int64_t now, std::string& error) {
    std::lock_guard<std::mutex> lock(_mutex);
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = "cannot open " + path + ": " + (_db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        Close();
        return false;
    }
    try {
        sqlite3_busy_timeout(_db, 5000);
        Sql("PRAGMA journal_mode=WAL").Reset().Run();
        // A withdrawal or a credit that was answered must survive a power cut.
        Exec("PRAGMA synchronous=FULL");
        auto& version = Sql("PRAGMA user_version").Reset();
        int64_t found = version.Step() ? version.Int(0) : 0;
        version.Reset();
        if (found > SchemaVersion) {
            error = path + " was written by a later service (layout " + std::to_string(found) + ")";
            Close();
            return false;
        }
        if (found == 0) CreateSchema(now);
        auto& meta = Sql("SELECT key, value FROM meta");
        meta.Reset();
        while (meta.Step()) {
            if (meta.Text(0) == "seed") _seed = static_cast<uint64_t>(meta.Int(1));
            if (meta.Text(0) == "opened") _openedAt = meta.Int(1);
        }
        meta.Reset();
    } catch (const StoreError& e) {
        error = "cannot use " + path + ": " + e.what();
        Close();
        return false;
    }
    return true;
}

void PlayerStore::CreateSchema(int64_t now) {
    Begin();
    try {
        Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS players ("
             " id INTEGER PRIMARY KEY, uuid TEXT NOT NULL UNIQUE, device TEXT NOT NULL,"
             " sign_count TEXT NOT NULL, ara TEXT, balance INTEGER NOT NULL DEFAULT 0,"
             " earned INTEGER NOT NULL DEFAULT 0, levels INTEGER NOT NULL DEFAULT 0,"
             " triples INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL,"
             " UNIQUE (device, sign_count))");
        Exec("CREATE INDEX IF NOT EXISTS players_earned ON players (earned DESC)");
        Exec("CREATE TABLE IF NOT EXISTS daily ("
             " player_id INTEGER NOT NULL, day INTEGER NOT NULL, levels INTEGER NOT NULL DEFAULT 0,"
             " triples INTEGER NOT NULL DEFAULT 0, gold INTEGER NOT NULL DEFAULT 0,"
             " offers INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (player_id, day)) WITHOUT ROWID");
        Exec("CREATE TABLE IF NOT EXISTS offers ("
             " player_id INTEGER PRIMARY KEY, amount INTEGER NOT NULL, made INTEGER NOT NULL)");
        Exec("CREATE TABLE IF NOT EXISTS withdrawals ("
             " id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL, amount INTEGER NOT NULL,"
             " level INTEGER NOT NULL, levels INTEGER NOT NULL, channel INTEGER NOT NULL,"
             " name TEXT, email TEXT, phone TEXT, other TEXT, made INTEGER NOT NULL)");
        Exec("CREATE INDEX IF NOT EXISTS withdrawals_made ON withdrawals (made)");
        std::random_device device;
        uint64_t seed = (uint64_t(device()) << 32) ^ device();
        auto& meta = Sql("INSERT OR IGNORE INTO meta (key, value) VALUES (?1, ?2)");
        meta.Reset().Bind(1, "seed").Bind(2, static_cast<int64_t>(seed >> 1)).Run();
        meta.Reset().Bind(1, "opened").Bind(2, now).Run();
        Exec("PRAGMA user_version=1");
        static_assert(SchemaVersion == 1, "the layout above is layout 1");
        Commit();
    } catch (...) {
        Rollback();
        throw;
    }
}

PlayerStore::Player PlayerStore::ReadPlayer(const SqliteStatement& row) {
    Player p;
    p.Id = row.Int(0);
    p.Uuid = row.Text(1);
    p.SignCount = row.Text(2);
    p.Balance = row.Int(3);
    p.Earned = row.Int(4);
    p.Levels = row.Int(5);
    p.Triples = row.Int(6);
    return p;
}

std::optional<PlayerStore::Player> PlayerStore::FindPlayer(std::string_view uuid) {
    auto& q =
        Sql("SELECT id, uuid, sign_count, balance, earned, levels, triples FROM players WHERE uuid = ?1");
    q.Reset().Bind(1, uuid);
    std::optional<Player> found;
    if (q.Step()) found = ReadPlayer(q);
    q.Reset();
    return found;
}

std::optional<PlayerStore::Player> PlayerStore::FindDevice(std::string_view device,
                                                           std::string_view signCount) {
    auto& q = Sql("SELECT id, uuid, sign_count, balance, earned, levels, triples FROM players"
                  " WHERE device = ?1 AND sign_count = ?2");
    q.Reset().Bind(1, device).Bind(2, signCount);
    std::optional<Player> found;
    if (q.Step()) found = ReadPlayer(q);
    q.Reset();
    return found;
}

PlayerStore::Player PlayerStore::AddPlayer(std::string_view uuid, std::string_view device,
                                           std::string_view signCount, int64_t now) {
    Sql("INSERT INTO players (uuid, device, sign_count, created) VALUES (?1, ?2, ?3, ?4)")
        .Reset()
        .Bind(1, uuid)
        .Bind(2, device)
        .Bind(3, signCount)
        .Bind(4, now)
        .Run();
    Player p;
    p.Id = sqlite3_last_insert_rowid(_db);
    p.Uuid = uuid;
    p.SignCount = signCount;
    return p;
}

void PlayerStore::SetAra(int64_t playerId, const std::optional<std::string>& ara) {
    auto& q = Sql("UPDATE players SET ara = ?1 WHERE id = ?2");
    q.Reset();
    if (ara)
        q.Bind(1, *ara);
    else
        q.BindNull(1);
    q.Bind(2, playerId).Run();
}

void PlayerStore::ResetProgress(int64_t playerId) {
    Sql("UPDATE players SET balance = 0, earned = 0, levels = 0, triples = 0 WHERE id = ?1")
        .Reset()
        .Bind(1, playerId)
        .Run();
    Sql("DELETE FROM daily WHERE player_id = ?1").Reset().Bind(1, playerId).Run();
    Sql("DELETE FROM offers WHERE player_id = ?1").Reset().Bind(1, playerId).Run();
}

void PlayerStore::Credit(int64_t playerId, int64_t day, int64_t cents, int64_t triples, int64_t levels) {
    Sql("UPDATE players SET balance = balance + ?1, earned = earned + ?1, triples = triples + ?2,"
        " levels = levels + ?3 WHERE id = ?4")
        .Reset()
        .Bind(1, cents)
        .Bind(2, triples)
        .Bind(3, levels)
        .Bind(4, playerId)
        .Run();
    Sql("INSERT INTO daily (player_id, day, levels, triples, gold) VALUES (?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT (player_id, day) DO UPDATE SET levels = levels + ?3, triples = triples + ?4,"
        " gold = gold + ?5")
        .Reset()
        .Bind(1, playerId)
        .Bind(2, day)
        .Bind(3, levels)
        .Bind(4, triples)
        .Bind(5, cents)
        .Run();
}

PlayerStore::Daily PlayerStore::GetDaily(int64_t playerId, int64_t day) {
    auto& q = Sql("SELECT levels, triples, gold, offers FROM daily WHERE player_id = ?1 AND day = ?2");
    q.Reset().Bind(1, playerId).Bind(2, day);
    Daily d;
    if (q.Step()) {
        d.Levels = q.Int(0);
        d.Triples = q.Int(1);
        d.Gold = q.Int(2);
        d.Offers = q.Int(3);
    }
    q.Reset();
    return d;
}

void PlayerStore::CountOffer(int64_t playerId, int64_t day) {
    Sql("INSERT INTO daily (player_id, day, offers) VALUES (?1, ?2, 1)"
        " ON CONFLICT (player_id, day) DO UPDATE SET offers = offers + 1")
        .Reset()
        .Bind(1, playerId)
        .Bind(2, day)
        .Run();
}

void PlayerStore::SetOffer(int64_t playerId, int64_t cents, int64_t now) {
    Sql("INSERT INTO offers (player_id, amount, made) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (player_id) DO UPDATE SET amount = ?2, made = ?3")
        .Reset()
        .Bind(1, playerId)
        .Bind(2, cents)
        .Bind(3, now)
        .Run();
}

std::optional<PlayerStore::Offer> PlayerStore::TakeOffer(int64_t playerId) {
    auto& q = Sql("SELECT amount, made FROM offers WHERE player_id = ?1");
    q.Reset().Bind(1, playerId);
    std::optional<Offer> offer;
    if (q.Step()) offer = Offer{q.Int(0), q.Int(1)};
    q.Reset();
    if (offer) Sql("DELETE FROM offers WHERE player_id = ?1").Reset().Bind(1, playerId).Run();
    return offer;
}

void PlayerStore::Withdraw(const Player& player, int64_t level, const Payee& payee, int64_t now) {
    auto& q = Sql("INSERT INTO withdrawals (player_id, amount, level, levels, channel, name, email, phone,"
                  " other, made) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    q.Reset().Bind(1, player.Id).Bind(2, player.Balance).Bind(3, level).Bind(4, player.Levels);
    q.Bind(5, payee.Channel);
    int index = 6;
    for (const auto* text : {&payee.Name, &payee.Email, &payee.Phone, &payee.Other}) {
        if (*text)
            q.Bind(index, **text);
        else
            q.BindNull(index);
        ++index;
    }
    q.Bind(10, now).Run();
    Sql("UPDATE players SET balance = 0 WHERE id = ?1").Reset().Bind(1, player.Id).Run();
}

std::vector<PlayerStore::Ranked> PlayerStore::TopEarners(int64_t limit) {
    auto& q = Sql("SELECT levels, earned FROM players WHERE earned > 0 ORDER BY earned DESC, id LIMIT ?1");
    q.Reset().Bind(1, limit);
    std::vector<Ranked> rows;
    while (q.Step())
        rows.push_back(Ranked{q.Int(0), q.Int(1)});
    q.Reset();
    return rows;
}

std::vector<PlayerStore::Withdrawal> PlayerStore::WithdrawalsSince(int64_t since, int64_t limit) {
    auto& q =
        Sql("SELECT amount, levels FROM withdrawals WHERE made >= ?1 ORDER BY made DESC, id DESC LIMIT ?2");
    q.Reset().Bind(1, since).Bind(2, limit);
    std::vector<Withdrawal> rows;
    while (q.Step())
        rows.push_back(Withdrawal{q.Int(0), q.Int(1)});
    q.Reset();
    return rows;
}

}  // namespace service
