#include "service/src/StoreLayout.h"

#include <random>

namespace service {
namespace {

// The layout's statements name column types as {key} and {int}, and the storage options of a
// table rewritten on most requests as {churned}; each kind of database spells them.
std::string Spell(std::string text, const SqlConnection& sql) {
    for (auto [word, type] : {std::pair{std::string("{key}"), sql.KeyType()},
                              {std::string("{int}"), sql.IntType()},
                              {std::string("{churned}"), sql.ChurnedTableOptions()}}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at))
            text.replace(at, word.size(), type);
    }
    return text;
}

void Run(SqlConnection& sql, const char* statement) {
    std::string text = Spell(statement, sql);
    sql.Exec(text.c_str());
}

}  // namespace

StoreLayout::Meta StoreLayout::Prepare(SqlConnection& sql, int64_t now, const std::string& name,
                                       int64_t upTo) {
    sql.Begin();
    try {
        sql.LockLayout();
        int64_t found = sql.LayoutVersion();
        if (found > Version)
            throw StoreError(name + " was written by a later service (layout " + std::to_string(found) + ")");
        if (found < 1 && upTo >= 1) Step1(sql, now);
        if (found < 2 && upTo >= 2) Step2(sql);
        if (found < 3 && upTo >= 3) Step3(sql);
        if (found < 4 && upTo >= 4) Step4(sql);
        if (found < upTo) sql.SetLayoutVersion(upTo);
        static_assert(Version == 4, "every layout version has its step above");
        Meta meta;
        SqlRows rows = sql.Query("SELECT key, value FROM meta");
        for (size_t i = 0; i < rows.Size(); ++i) {
            if (rows.Text(i, 0) == "seed") meta.Seed = static_cast<uint64_t>(rows.Int(i, 1));
            if (rows.Text(i, 0) == "opened") meta.OpenedAt = rows.Int(i, 1);
        }
        sql.Commit();
        return meta;
    } catch (...) {
        sql.Rollback();
        throw;
    }
}

// Layout 1: accounts, daily figures, open offers, withdrawals and the meta values.
void StoreLayout::Step1(SqlConnection& sql, int64_t now) {
    Run(sql, "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value {int} NOT NULL)");
    Run(sql, "CREATE TABLE IF NOT EXISTS players ("
             " id {key}, uuid TEXT NOT NULL UNIQUE, device TEXT NOT NULL,"
             " sign_count TEXT NOT NULL, ara TEXT, balance {int} NOT NULL DEFAULT 0,"
             " earned {int} NOT NULL DEFAULT 0, levels {int} NOT NULL DEFAULT 0,"
             " triples {int} NOT NULL DEFAULT 0, created {int} NOT NULL,"
             " UNIQUE (device, sign_count))");
    Run(sql, "CREATE INDEX IF NOT EXISTS players_earned ON players (earned DESC)");
    Run(sql, "CREATE TABLE IF NOT EXISTS daily ("
             " player_id {int} NOT NULL, day {int} NOT NULL, levels {int} NOT NULL DEFAULT 0,"
             " triples {int} NOT NULL DEFAULT 0, gold {int} NOT NULL DEFAULT 0,"
             " offers {int} NOT NULL DEFAULT 0, PRIMARY KEY (player_id, day))");
    // The player alone is the key, so a player has at most one offer row.
    Run(sql, "CREATE TABLE IF NOT EXISTS offers ("
             " player_id {int} PRIMARY KEY, amount {int} NOT NULL, made {int} NOT NULL)");
    Run(sql, "CREATE TABLE IF NOT EXISTS withdrawals ("
             " id {key}, player_id {int} NOT NULL, amount {int} NOT NULL,"
             " level {int} NOT NULL, levels {int} NOT NULL, channel {int} NOT NULL,"
             " name TEXT, email TEXT, phone TEXT, other TEXT, made {int} NOT NULL)");
    Run(sql, "CREATE INDEX IF NOT EXISTS withdrawals_made ON withdrawals (made)");
    std::random_device device;
    uint64_t seed = (uint64_t(device()) << 32) ^ device();
    // Values already present win, so a rerun keeps the first seed and opening time.
    const char* insert = "INSERT INTO meta (key, value) VALUES ($1, $2) ON CONFLICT (key) DO NOTHING";
    // The column is signed: dropping one bit keeps the seed within 63 bits, so it is stored as a
    // non-negative number and Prepare's cast back is exact.
    sql.Exec(insert, {"seed", static_cast<int64_t>(seed >> 1)});
    sql.Exec(insert, {"opened", now});
}

// Layout 2: where each player's triple and level allowances stand, and the sign codes each
// player sent lately (numbered per player, so only the last few are kept).
void StoreLayout::Step2(SqlConnection& sql) {
    // Rows may already exist, so a NOT NULL column needs a default to be added.
    Run(sql, "ALTER TABLE players ADD COLUMN triples_due {int} NOT NULL DEFAULT 0");
    Run(sql, "ALTER TABLE players ADD COLUMN levels_due {int} NOT NULL DEFAULT 0");
    Run(sql, "ALTER TABLE players ADD COLUMN sign_seq {int} NOT NULL DEFAULT 0");
    Run(sql, "CREATE TABLE sign_codes (player_id {int} NOT NULL, code TEXT NOT NULL, seq {int} NOT NULL,"
             " PRIMARY KEY (player_id, code))");
    // The primary key orders a player's codes by text; this index orders them by number.
    Run(sql, "CREATE INDEX sign_codes_seq ON sign_codes (player_id, seq)");
}

// Layout 3: what the service remembers of each player's recent requests, one row per player
// rewritten in place (see RequestMemory): the answers of the last few requests by their
// request-id, and the short digests of the last sign-codes for the optional reuse check. They
// replace the sign codes kept one row each, and the request numbering that went with them.
void StoreLayout::Step3(SqlConnection& sql) {
    Run(sql, "CREATE TABLE request_memory (player_id {int} PRIMARY KEY, answers TEXT NOT NULL){churned}");
    Run(sql, "CREATE TABLE sign_code_memory (player_id {int} PRIMARY KEY, codes TEXT NOT NULL){churned}");
    Run(sql, "DROP TABLE sign_codes");
    Run(sql, "ALTER TABLE players DROP COLUMN sign_seq");
}

// Layout 4: the operator's side. Withdrawals become payout requests with a state (those of an
// older database were paid at once), the reasons the rules gave and the address they came from;
// players keep the address they registered from and how long they were seen playing; daily
// counts per device, install and address; the day's approved payouts against the budget; the
// payout journal; the audit trail; operators and their sessions; the economy settings saved in
// the console (the latest version under "economy" in meta); figures by hour.
void StoreLayout::Step4(SqlConnection& sql) {
    Run(sql, "ALTER TABLE withdrawals ADD COLUMN state TEXT NOT NULL DEFAULT 'paid'");
    Run(sql, "ALTER TABLE withdrawals ADD COLUMN reasons TEXT NOT NULL DEFAULT '[]'");
    Run(sql, "ALTER TABLE withdrawals ADD COLUMN borderline TEXT NOT NULL DEFAULT '[]'");
    Run(sql, "ALTER TABLE withdrawals ADD COLUMN address TEXT");
    Run(sql, "ALTER TABLE withdrawals ADD COLUMN decided {int} NOT NULL DEFAULT 0");
    Run(sql, "UPDATE withdrawals SET decided = made");
    Run(sql, "CREATE INDEX withdrawals_state ON withdrawals (state, id)");
    Run(sql, "CREATE INDEX withdrawals_player ON withdrawals (player_id, id)");
    Run(sql, "ALTER TABLE players ADD COLUMN reg_address TEXT");
    Run(sql, "ALTER TABLE players ADD COLUMN play_seconds {int} NOT NULL DEFAULT 0");
    Run(sql, "ALTER TABLE players ADD COLUMN play_triples {int} NOT NULL DEFAULT 0");
    Run(sql, "ALTER TABLE players ADD COLUMN play_levels {int} NOT NULL DEFAULT 0");
    Run(sql, "ALTER TABLE players ADD COLUMN last_report {int} NOT NULL DEFAULT 0");
    Run(sql, "CREATE INDEX players_created ON players (created)");
    Run(sql, "CREATE TABLE daily_counts (kind TEXT NOT NULL, key TEXT NOT NULL, day {int} NOT NULL,"
             " count {int} NOT NULL DEFAULT 0, PRIMARY KEY (kind, key, day))");
    Run(sql, "CREATE TABLE payout_days (day {int} PRIMARY KEY, approved {int} NOT NULL DEFAULT 0)");
    Run(sql, "CREATE TABLE payout_journal (payout_id {int} PRIMARY KEY, player TEXT NOT NULL,"
             " amount {int} NOT NULL, channel {int} NOT NULL, name TEXT, email TEXT, phone TEXT, other TEXT,"
             " made {int} NOT NULL)");
    Run(sql, "CREATE TABLE audit (id {key}, made {int} NOT NULL, actor TEXT NOT NULL, action TEXT NOT NULL,"
             " payout_id {int}, player_id {int}, detail TEXT NOT NULL DEFAULT '')");
    Run(sql, "CREATE INDEX audit_payout ON audit (payout_id)");
    Run(sql, "CREATE INDEX audit_made ON audit (made)");
    Run(sql, "CREATE TABLE operators (id {key}, name TEXT NOT NULL UNIQUE, role TEXT NOT NULL,"
             " hash TEXT NOT NULL, failed {int} NOT NULL DEFAULT 0, locked_until {int} NOT NULL DEFAULT 0,"
             " created {int} NOT NULL)");
    Run(sql, "CREATE TABLE operator_sessions (token TEXT PRIMARY KEY, operator_id {int} NOT NULL,"
             " csrf TEXT NOT NULL, made {int} NOT NULL, seen {int} NOT NULL)");
    Run(sql, "CREATE TABLE economy (version {int} PRIMARY KEY, settings TEXT NOT NULL, made {int} NOT NULL,"
             " actor TEXT NOT NULL)");
    Run(sql,
        "CREATE TABLE hourly (hour {int} NOT NULL, source TEXT NOT NULL, triples {int} NOT NULL DEFAULT 0,"
        " levels {int} NOT NULL DEFAULT 0, gold {int} NOT NULL DEFAULT 0, PRIMARY KEY (hour, source))");
    sql.Exec("INSERT INTO meta (key, value) VALUES ($1, 0) ON CONFLICT (key) DO NOTHING", {"economy"});
}

}  // namespace service
