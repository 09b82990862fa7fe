/*
 * Runs one request's statements on the players' database, and holds a report back so that it can
 * be written together with the remembered answers. CreditReport only stores the report in
 * _pending; the methods that send statements call Flush first, so that what they read or change
 * already includes it. KeepAnswers hands its text to Flush, which joins both writes in one
 * statement where the connection allows it. Reading a player also caches the economy version and,
 * when asked, the remembered answers. A report that no later statement has pushed out is written
 * by Finish.
 */
#include "service/src/StoreSession.h"

namespace service {
namespace {

// The player's columns, and the saved economy's version beside them (see EconomyVersion).
#define SM_PLAYER_COLUMNS "id, uuid, sign_count, balance, earned, levels, triples, triples_due, levels_due"
// ReadPlayer takes these columns by position, so their order must match it and the joined query in
// the constructor. Layout 4 puts an "economy" row of 0 in meta, which gives the subquery a value
// before any settings are saved.
constexpr const char* PlayerColumns =
    "SELECT " SM_PLAYER_COLUMNS ", (SELECT value FROM meta WHERE key = 'economy') FROM players";
// The nine player columns take 0 to 8, so the version is at 9 and the joined query's answers at
// 10. A column added to the list moves both.
constexpr int VersionColumn = 9;

// Reads row 0 without checking that there is one, so callers test for an empty result first.
StoreSession::Player ReadPlayer(const SqlRows& rows) {
    StoreSession::Player p;
    p.Id = rows.Int(0, 0);
    p.Uuid = rows.Text(0, 1);
    p.SignCount = rows.Text(0, 2);
    p.Balance = rows.Int(0, 3);
    p.Earned = rows.Int(0, 4);
    p.Levels = rows.Int(0, 5);
    p.Triples = rows.Int(0, 6);
    p.TriplesDue = rows.Int(0, 7);
    p.LevelsDue = rows.Int(0, 8);
    return p;
}

}  // namespace

// The texts are built per session because the locking words come from the connection. The joined
// query must name its tables by their aliases p and m in the lock clause.
StoreSession::StoreSession(SqlConnection& connection)
    : _sql(connection),
      _findPlayer(std::string(PlayerColumns) + " WHERE uuid = $1" + connection.LockClause()),
      // Both rows locked: a request sent again while its first attempt still runs waits here and
      // then reads the answers that one kept (a row merely read would be the one seen before).
      _findPlayerWithMemory("SELECT p.id, p.uuid, p.sign_count, p.balance, p.earned, p.levels, p.triples,"
                            " p.triples_due, p.levels_due, (SELECT value FROM meta WHERE key = 'economy'),"
                            " m.answers FROM players p JOIN request_memory m ON m.player_id = p.id"
                            " WHERE p.uuid = $1" +
                            connection.LockClause("p, m")),
      _findDevice(std::string(PlayerColumns) + " WHERE device = $1 AND sign_count = $2") {}

// The join yields nothing for a player without a request_memory row, so a miss there does not mean
// an unknown player: the plain query decides that, at the cost of a second statement.
std::optional<StoreSession::Player> StoreSession::FindPlayer(std::string_view uuid, bool withMemory) {
    Flush();
    if (withMemory) {
        SqlRows rows = _sql.Query(_findPlayerWithMemory.c_str(), {uuid});
        if (!rows.Empty()) {
            // Kept beside the text so that RememberedAnswers can refuse it for another player.
            _memoryOf = rows.Int(0, 0);
            _memory = rows.Text(0, VersionColumn + 1);
            _economyVersion = rows.Int(0, VersionColumn);
            return ReadPlayer(rows);
        }
        // No answers kept for the player yet (or no such player): the row alone.
    }
    SqlRows rows = _sql.Query(_findPlayer.c_str(), {uuid});
    if (rows.Empty()) return std::nullopt;
    _economyVersion = rows.Int(0, VersionColumn);
    return ReadPlayer(rows);
}

// Layout 1 makes device and sign count unique together, so at most one row can match. The
// remembered answers are neither read nor changed here.
std::optional<StoreSession::Player> StoreSession::FindDevice(std::string_view device,
                                                             std::string_view signCount) {
    Flush();
    SqlRows rows = _sql.Query(_findDevice.c_str(), {device, signCount});
    if (rows.Empty()) return std::nullopt;
    _economyVersion = rows.Int(0, VersionColumn);
    return ReadPlayer(rows);
}

// Sends no statement. After KeepAnswers it gives the text just kept; if the answers held are those
// of player 7, asking for player 8 gives nothing.
std::optional<std::string> StoreSession::RememberedAnswers(int64_t playerId) const {
    if (!_memory || playerId != _memoryOf) return std::nullopt;
    return _memory;
}

// Sends its own query only when no player read has brought the version along, then keeps the
// result for later calls. A missing row counts as 0.
int64_t StoreSession::EconomyVersion() {
    if (!_economyVersion) {
        Flush();
        SqlRows rows = _sql.Query("SELECT value FROM meta WHERE key = 'economy'");
        _economyVersion = rows.Empty() ? 0 : rows.Int(0, 0);
    }
    return *_economyVersion;
}

// The fields left at 0 in the returned Player agree with the column defaults of the new row, so it
// need not be read back. A uuid, or a device and sign count, already present breaks a UNIQUE rule
// of the table.
StoreSession::Player StoreSession::AddPlayer(std::string_view uuid, std::string_view device,
                                             std::string_view signCount, int64_t now) {
    Flush();
    SqlRows rows = _sql.Query(
        "INSERT INTO players (uuid, device, sign_count, created) VALUES ($1, $2, $3, $4) RETURNING id",
        {uuid, device, signCount, now});
    Player p;
    p.Id = rows.Int(0, 0);
    p.Uuid = uuid;
    p.SignCount = signCount;
    return p;
}

void StoreSession::SetAra(int64_t playerId, const std::optional<std::string>& ara) {
    Flush();
    _sql.Exec("UPDATE players SET ara = $1 WHERE id = $2", {ara, playerId});
}

// A pending report has to be written before the zeroing, or its gold would be added to the fresh
// account afterwards. Daily rows of all days go, while withdrawals, allowances and play figures
// stay.
void StoreSession::ResetProgress(int64_t playerId) {
    Flush();
    _sql.Exec("UPDATE players SET balance = 0, earned = 0, levels = 0, triples = 0 WHERE id = $1",
              {playerId});
    _sql.Exec("DELETE FROM daily WHERE player_id = $1", {playerId});
    _sql.Exec("DELETE FROM offers WHERE player_id = $1", {playerId});
}

// The change of the player's row a report makes; $1 the player, then the Report's fields in order.
#define SM_REPORT_UPDATE                                                                                     \
    "UPDATE players SET balance = balance + $2, earned = earned + $2, triples = triples + $3,"               \
    " levels = levels + $4, triples_due = $5, levels_due = $6,"                                              \
    " play_seconds = play_seconds + CASE WHEN $7 - last_report BETWEEN 0 AND $8"                             \
    "   THEN $7 - last_report ELSE 0 END,"                                                                   \
    " play_triples = play_triples + CASE WHEN $7 - last_report BETWEEN 0 AND $8 THEN $3 ELSE 0 END,"         \
    " play_levels = play_levels + CASE WHEN $7 - last_report BETWEEN 0 AND $8 THEN $4 ELSE 0 END,"           \
    " last_report = $7 WHERE id = $1"
// Today's figures, numbered as in the update, $9 the day.
#define SM_REPORT_DAILY                                                                                      \
    "INSERT INTO daily (player_id, day, levels, triples, gold) VALUES ($1, $9, $4, $3, $2)"                  \
    " ON CONFLICT (player_id, day) DO UPDATE SET levels = daily.levels + $4,"                                \
    " triples = daily.triples + $3, gold = daily.gold + $2"
// Today's figures on their own.
#define SM_DAILY                                                                                             \
    "INSERT INTO daily (player_id, day, levels, triples, gold) VALUES ($1, $2, $3, $4, $5)"                  \
    " ON CONFLICT (player_id, day) DO UPDATE SET levels = daily.levels + $3,"                                \
    " triples = daily.triples + $4, gold = daily.gold + $5"
// The answers remembered; $1 the player, $n their text (after a report's parameters when written
// with it).
#define SM_KEEP_ANSWERS(n)                                                                                   \
    "INSERT INTO request_memory (player_id, answers) VALUES ($1, $" n ")"                                    \
    " ON CONFLICT (player_id) DO UPDATE SET answers = $" n

// Written at once, unlike a report, and without touching allowances or play figures. The amount
// goes to both sums: 50 cents turn a balance of 100 and earnings of 300 into 150 and 350.
void StoreSession::Credit(int64_t playerId, int64_t day, int64_t cents, int64_t triples, int64_t levels) {
    Flush();
    _sql.Exec("UPDATE players SET balance = balance + $1, earned = earned + $1, triples = triples + $2,"
              " levels = levels + $3 WHERE id = $4",
              {cents, triples, levels, playerId});
    _sql.Exec(SM_DAILY, {playerId, day, levels, triples, cents});
}

// There is room for one report only, so an earlier one is written out before it would be
// overwritten.
void StoreSession::CreditReport(int64_t playerId, int64_t day, const Report& report) {
    Flush();
    _pending = PendingReport{playerId, day, report};
}

void StoreSession::Flush(const std::string* answers) {
    if (!_pending) {
        if (answers) _sql.Exec(SM_KEEP_ANSWERS("2"), {_memoryOf, *answers});
        return;
    }
    // Taken out of _pending before any statement runs: the update adds to the totals, so sending
    // it twice would credit the report twice.
    PendingReport p = *_pending;
    _pending.reset();
    const Report& r = p.What;
    const bool today = r.Triples > 0 || r.Levels > 0;  // a report of nothing leaves the day alone
    // $1 serves as the player for the report and the answers alike, which holds because
    // KeepAnswers first writes out a report of anybody else. The update uses $1 to $8; with daily
    // figures the day is $9 and the answers $10, without them the answers move up to $9.
    if (answers && _sql.WritesInCommonTableExpressions()) {
        // One statement for the whole write of a report.
        if (today)
            _sql.Exec("WITH credited AS (" SM_REPORT_UPDATE "), today AS (" SM_REPORT_DAILY
                      ") " SM_KEEP_ANSWERS("10"),
                      {p.PlayerId, r.Cents, r.Triples, r.Levels, r.TriplesDue, r.LevelsDue, r.Now,
                       r.PlayGapSeconds, p.Day, *answers});
        else
            _sql.Exec("WITH credited AS (" SM_REPORT_UPDATE ") " SM_KEEP_ANSWERS("9"),
                      {p.PlayerId, r.Cents, r.Triples, r.Levels, r.TriplesDue, r.LevelsDue, r.Now,
                       r.PlayGapSeconds, *answers});
        return;
    }
    // Play counts only when the gap since last_report is from 0 to PlayGapSeconds. With 120
    // allowed and a last report at 1000, one at 1090 adds 90 seconds and its triples and levels;
    // one at 1300 adds no play but still moves last_report.
    _sql.Exec(SM_REPORT_UPDATE,
              {p.PlayerId, r.Cents, r.Triples, r.Levels, r.TriplesDue, r.LevelsDue, r.Now, r.PlayGapSeconds});
    if (today) _sql.Exec(SM_DAILY, {p.PlayerId, p.Day, r.Levels, r.Triples, r.Cents});
    if (answers) _sql.Exec(SM_KEEP_ANSWERS("2"), {_memoryOf, *answers});
}

void StoreSession::KeepAnswers(int64_t playerId, const std::string& answers) {
    // Otherwise the joined statement would store these answers under the player of the report.
    if (_pending && _pending->PlayerId != playerId) Flush();
    // Set before Flush, which writes the answers under _memoryOf when they go in a statement of
    // their own.
    _memoryOf = playerId;
    _memory = answers;
    Flush(&answers);
}

// A day without a row reads as all zeros, and no row is made for it.
StoreSession::Daily StoreSession::GetDaily(int64_t playerId, int64_t day) {
    Flush();
    SqlRows rows = _sql.Query(
        "SELECT levels, triples, gold, offers FROM daily WHERE player_id = $1 AND day = $2", {playerId, day});
    Daily d;
    if (!rows.Empty()) {
        d.Levels = rows.Int(0, 0);
        d.Triples = rows.Int(0, 1);
        d.Gold = rows.Int(0, 2);
        d.Offers = rows.Int(0, 3);
    }
    return d;
}

// The first offer of a day may create the row, its other figures starting at 0 by default.
void StoreSession::CountOffer(int64_t playerId, int64_t day) {
    Flush();
    _sql.Exec("INSERT INTO daily (player_id, day, offers) VALUES ($1, $2, 1)"
              " ON CONFLICT (player_id, day) DO UPDATE SET offers = daily.offers + 1",
              {playerId, day});
}

// One open offer per player: a new one replaces the amount and time of the old.
void StoreSession::SetOffer(int64_t playerId, int64_t cents, int64_t now) {
    Flush();
    _sql.Exec("INSERT INTO offers (player_id, amount, made) VALUES ($1, $2, $3)"
              " ON CONFLICT (player_id) DO UPDATE SET amount = $2, made = $3",
              {playerId, cents, now});
}

// Deleting and reading in one statement means an offer can be taken once; a second call finds
// nothing.
std::optional<StoreSession::Offer> StoreSession::TakeOffer(int64_t playerId) {
    Flush();
    SqlRows rows = _sql.Query("DELETE FROM offers WHERE player_id = $1 RETURNING amount, made", {playerId});
    if (rows.Empty()) return std::nullopt;
    return Offer{rows.Int(0, 0), rows.Int(0, 1)};
}

// Equal earnings are ordered by id, which keeps the ranking stable between calls.
std::vector<StoreSession::Ranked> StoreSession::TopEarners(int64_t limit) {
    Flush();
    SqlRows rows = _sql.Query(
        "SELECT levels, earned FROM players WHERE earned > 0 ORDER BY earned DESC, id LIMIT $1", {limit});
    std::vector<Ranked> ranked;
    for (size_t i = 0; i < rows.Size(); ++i)
        ranked.push_back(Ranked{rows.Int(i, 0), rows.Int(i, 1)});
    return ranked;
}

// `since` itself is included, and payouts made in the same second come highest id first.
std::vector<StoreSession::Withdrawal> StoreSession::WithdrawalsSince(int64_t since, int64_t limit) {
    Flush();
    SqlRows rows = _sql.Query("SELECT amount, levels FROM withdrawals WHERE made >= $1 AND state = 'paid'"
                              " ORDER BY made DESC, id DESC LIMIT $2",
                              {since, limit});
    std::vector<Withdrawal> paid;
    for (size_t i = 0; i < rows.Size(); ++i)
        paid.push_back(Withdrawal{rows.Int(i, 0), rows.Int(i, 1)});
    return paid;
}

}  // namespace service

#undef SM_PLAYER_COLUMNS
#undef SM_REPORT_UPDATE
#undef SM_REPORT_DAILY
#undef SM_DAILY
#undef SM_KEEP_ANSWERS
