/*
 * Runs the console's queries and turns their rows into the structs of ConsoleData, or into CSV
 * text for the exports. Nothing is kept between calls: each method works on the connection it is
 * handed. Columns are read by position, so a select list and the code reading it must change
 * together; payouts and players share one list and one reader each. Long lists are paged by id,
 * with the last id shown serving as the upper bound of the next page. Days are whole UTC days
 * counted from 1970, and times are in seconds.
 */
#include "service/src/ConsoleData.h"

#include "service/src/EconomyRules.h"

#include <algorithm>
#include <limits>

namespace service {
namespace {

constexpr int64_t SecondsPerDay = 86400;

// The order is a contract with ReadPayouts, which reads these as columns 0 to 16. Insert a column
// in the middle and every later index there shifts; adding at the end is the simpler change.
#define SM_PAYOUT_COLUMNS                                                                                    \
    "w.id, w.player_id, p.uuid, w.amount, w.made, w.decided, w.state, w.level, w.channel, w.name, w.email,"  \
    " w.phone, w.other, w.address, w.reasons, w.borderline, p.created"
// An inner join: a withdrawal whose player row is gone would not appear in any payout list.
#define SM_PAYOUT_FROM " FROM withdrawals w JOIN players p ON p.id = w.player_id"

// Keeps a database NULL apart from an empty text, so a page can tell "not given" from "given but
// empty".
std::optional<std::string> Optional(const SqlRows& rows, size_t row, int column) {
    if (rows.IsNull(row, column)) return std::nullopt;
    return rows.Text(row, column);
}

// Reads rows selected with SM_PAYOUT_COLUMNS, in the order the query gave them. The two reason
// lists are stored as JSON text in one column each and are unpacked here.
std::vector<ConsoleData::Payout> ReadPayouts(const SqlRows& rows) {
    std::vector<ConsoleData::Payout> out;
    for (size_t i = 0; i < rows.Size(); ++i) {
        ConsoleData::Payout p;
        p.Id = rows.Int(i, 0);
        p.PlayerId = rows.Int(i, 1);
        p.Player = rows.Text(i, 2);
        p.Amount = rows.Int(i, 3);
        p.Made = rows.Int(i, 4);
        p.Decided = rows.Int(i, 5);
        p.State = rows.Text(i, 6);
        p.Level = rows.Int(i, 7);
        p.Channel = rows.Int(i, 8);
        p.Name = Optional(rows, i, 9);
        p.Email = Optional(rows, i, 10);
        p.Phone = Optional(rows, i, 11);
        p.Other = Optional(rows, i, 12);
        p.Address = Optional(rows, i, 13);
        p.Reasons = ReasonsFromJson(rows.Text(i, 14));
        p.Borderline = ReasonsFromJson(rows.Text(i, 15));
        p.AccountCreated = rows.Int(i, 16);
        out.push_back(std::move(p));
    }
    return out;
}

// Holds the select up to the table name, so callers append only their WHERE part. ReadPlayer
// depends on this order, columns 0 to 14.
#define SM_PLAYER_VIEW_COLUMNS                                                                               \
    "SELECT id, uuid, device, sign_count, reg_address, ara, created, balance, earned, levels, triples,"      \
    " play_seconds, play_triples, play_levels, last_report FROM players"

ConsoleData::Player ReadPlayer(const SqlRows& rows, size_t i) {
    ConsoleData::Player p;
    p.Id = rows.Int(i, 0);
    p.Uuid = rows.Text(i, 1);
    p.Device = rows.Text(i, 2);
    // Install is filled from sign_count and Region from ara; the names differ between table and
    // struct, so go by the position.
    p.Install = rows.Text(i, 3);
    p.RegAddress = Optional(rows, i, 4);
    p.Region = Optional(rows, i, 5);
    p.Created = rows.Int(i, 6);
    p.Balance = rows.Int(i, 7);
    p.Earned = rows.Int(i, 8);
    p.Levels = rows.Int(i, 9);
    p.Triples = rows.Int(i, 10);
    p.PlaySeconds = rows.Int(i, 11);
    p.PlayTriples = rows.Int(i, 12);
    p.PlayLevels = rows.Int(i, 13);
    p.LastReport = rows.Int(i, 14);
    return p;
}

// Zero or less means no bound. The largest int64 then stands in, which lets one statement serve
// both the first page and the later ones.
int64_t Before(int64_t beforeId) {
    return beforeId > 0 ? beforeId : std::numeric_limits<int64_t>::max();
}

// The hour of the day, 0 to 23, for a time in a day that begins at `start`: 7300 seconds after it
// gives 7300 / 3600 = 2. The clamp keeps the result a valid index into the 24-entry arrays.
int Hour(int64_t made, int64_t start) {
    return static_cast<int>(std::clamp<int64_t>((made - start) / 3600, 0, 23));
}

// Joins the cells into one CSV record ended by CRLF. The comma is added once the line has text, so
// the first cell must not be empty; the callers all begin with an id or its heading.
std::string Line(std::initializer_list<std::string> cells) {
    std::string line;
    for (const auto& cell : cells) {
        if (!line.empty()) line += ",";
        line += ConsoleData::CsvCell(cell);
    }
    return line + "\r\n";
}

}  // namespace

// The bound is an id and not an offset, so payouts that arrive while someone is paging do not
// shift or repeat rows. After a page ending at id 120, passing 120 yields 119 and below.
std::vector<ConsoleData::Payout> ConsoleData::Payouts(SqlConnection& sql, std::string_view state,
                                                      int64_t beforeId, int limit) {
    if (state.empty())
        return ReadPayouts(sql.Query("SELECT " SM_PAYOUT_COLUMNS SM_PAYOUT_FROM
                                     " WHERE w.id < $1 ORDER BY w.id DESC LIMIT $2",
                                     {Before(beforeId), int64_t(limit)}));
    return ReadPayouts(sql.Query("SELECT " SM_PAYOUT_COLUMNS SM_PAYOUT_FROM
                                 " WHERE w.state = $1 AND w.id < $2 ORDER BY w.id DESC LIMIT $3",
                                 {state, Before(beforeId), int64_t(limit)}));
}

// A state without any payout has no entry, and the order of the entries is not fixed; look states
// up by name.
std::vector<ConsoleData::StateCount> ConsoleData::Counts(SqlConnection& sql) {
    SqlRows rows = sql.Query("SELECT state, count(*) FROM withdrawals GROUP BY state");
    std::vector<StateCount> counts;
    for (size_t i = 0; i < rows.Size(); ++i)
        counts.push_back({rows.Text(i, 0), rows.Int(i, 1)});
    return counts;
}

std::optional<ConsoleData::Payout> ConsoleData::FindPayout(SqlConnection& sql, int64_t id) {
    auto found = ReadPayouts(sql.Query("SELECT " SM_PAYOUT_COLUMNS SM_PAYOUT_FROM " WHERE w.id = $1", {id}));
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::vector<ConsoleData::Payout> ConsoleData::PlayerPayouts(SqlConnection& sql, int64_t playerId, int limit) {
    return ReadPayouts(sql.Query("SELECT " SM_PAYOUT_COLUMNS SM_PAYOUT_FROM
                                 " WHERE w.player_id = $1 ORDER BY w.id DESC LIMIT $2",
                                 {playerId, int64_t(limit)}));
}

// Grouping lists each address once, placed by its latest payout: A used in payouts 3 and 9 and B
// in 5 gives A, B. At most 20 come back, and payouts without an address are left out.
std::vector<std::string> ConsoleData::PayoutAddresses(SqlConnection& sql, int64_t playerId) {
    SqlRows rows =
        sql.Query("SELECT address, max(id) FROM withdrawals WHERE player_id = $1 AND address IS NOT NULL"
                  " GROUP BY address ORDER BY max(id) DESC LIMIT 20",
                  {playerId});
    std::vector<std::string> out;
    for (size_t i = 0; i < rows.Size(); ++i)
        out.push_back(rows.Text(i, 0));
    return out;
}

std::optional<ConsoleData::Player> ConsoleData::FindPlayer(SqlConnection& sql, std::string_view uuid) {
    SqlRows rows = sql.Query(SM_PLAYER_VIEW_COLUMNS " WHERE uuid = $1", {uuid});
    if (rows.Empty()) return std::nullopt;
    return ReadPlayer(rows, 0);
}

std::optional<ConsoleData::Player> ConsoleData::FindPlayer(SqlConnection& sql, int64_t id) {
    SqlRows rows = sql.Query(SM_PLAYER_VIEW_COLUMNS " WHERE id = $1", {id});
    if (rows.Empty()) return std::nullopt;
    return ReadPlayer(rows, 0);
}

std::vector<ConsoleData::Player> ConsoleData::Search(SqlConnection& sql, std::string_view prefix, int limit) {
    std::vector<Player> out;
    // Anything but 1 to 32 lower-case hex digits gives an empty result without a query. The
    // computation of the upper bound below relies on this, as it steps through hex digits only.
    bool hex = !prefix.empty() && prefix.size() <= 32 &&
               std::all_of(prefix.begin(), prefix.end(),
                           [](char ch) { return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'); });
    if (!hex) return out;
    // A range on the identity's own index: every identity that starts with the prefix lies at or
    // after it and before the next prefix of that length ("ab3" -> "ab4", "abf" -> "ac").
    std::string end(prefix);
    // A trailing f has no next digit, so it is dropped and the digit before it is raised instead.
    // A prefix of only f's, such as "ff", ends up empty: nothing sorts after that range, and the
    // query runs without an upper bound.
    while (!end.empty() && end.back() == 'f')
        end.pop_back();
    // In character order the hex digit after 9 is a, not the character that follows '9', so "a9"
    // ends at "aa".
    if (!end.empty()) end.back() = end.back() == '9' ? 'a' : char(end.back() + 1);
    SqlRows rows = end.empty() ? sql.Query(SM_PLAYER_VIEW_COLUMNS " WHERE uuid >= $1 ORDER BY uuid LIMIT $2",
                                           {prefix, int64_t(limit)})
                               : sql.Query(SM_PLAYER_VIEW_COLUMNS
                                           " WHERE uuid >= $1 AND uuid < $2 ORDER BY uuid LIMIT $3",
                                           {prefix, end, int64_t(limit)});
    for (size_t i = 0; i < rows.Size(); ++i)
        out.push_back(ReadPlayer(rows, i));
    return out;
}

std::vector<ConsoleData::Day> ConsoleData::History(SqlConnection& sql, int64_t playerId, int64_t fromDay,
                                                   int64_t toDay) {
    // The list is filled with zero days first and the rows are then laid over it, since days
    // without play have no row.
    std::vector<Day> days;
    for (int64_t day = fromDay; day <= toDay; ++day)
        days.push_back(Day{day, 0, 0, 0});
    // A `fromDay` after `toDay` leaves nothing to fill, so the query is skipped.
    if (days.empty()) return days;
    SqlRows rows = sql.Query("SELECT day, levels, triples, gold FROM daily WHERE player_id = $1 AND day >= $2"
                             " AND day <= $3",
                             {playerId, fromDay, toDay});
    for (size_t i = 0; i < rows.Size(); ++i) {
        // The query's bounds keep this index inside the list: with `fromDay` 20000, a row for day
        // 20003 lands at 3. Widening the WHERE part alone would write outside it.
        Day& d = days[size_t(rows.Int(i, 0) - fromDay)];
        d.Levels = rows.Int(i, 1);
        d.Triples = rows.Int(i, 2);
        d.Gold = rows.Int(i, 3);
    }
    return days;
}

// The outer list follows the order of `players`, and each inner list has one number per day, so
// charts line up by index. It runs one History query per player; keep the list to about a page.
std::vector<std::vector<int64_t>> ConsoleData::TriplesByDay(SqlConnection& sql,
                                                            const std::vector<int64_t>& players,
                                                            int64_t fromDay, int64_t toDay) {
    std::vector<std::vector<int64_t>> out;
    for (int64_t player : players) {
        std::vector<int64_t> triples;
        for (const Day& day : History(sql, player, fromDay, toDay))
            triples.push_back(day.Triples);
        out.push_back(std::move(triples));
    }
    return out;
}

std::vector<ConsoleData::AuditEntry> ConsoleData::Audit(SqlConnection& sql, std::optional<int64_t> payoutId,
                                                        int64_t beforeId, int limit) {
    // The left join keeps entries that concern no player; their uuid comes back NULL and Player
    // stays unset.
    SqlRows rows = payoutId
                       ? sql.Query("SELECT a.id, a.made, a.actor, a.action, a.detail, a.payout_id, p.uuid"
                                   " FROM audit a LEFT JOIN players p ON p.id = a.player_id"
                                   " WHERE a.payout_id = $1 AND a.id < $2 ORDER BY a.id DESC LIMIT $3",
                                   {*payoutId, Before(beforeId), int64_t(limit)})
                       : sql.Query("SELECT a.id, a.made, a.actor, a.action, a.detail, a.payout_id, p.uuid"
                                   " FROM audit a LEFT JOIN players p ON p.id = a.player_id"
                                   " WHERE a.id < $1 ORDER BY a.id DESC LIMIT $2",
                                   {Before(beforeId), int64_t(limit)});
    std::vector<AuditEntry> out;
    for (size_t i = 0; i < rows.Size(); ++i) {
        AuditEntry e;
        e.Id = rows.Int(i, 0);
        e.Made = rows.Int(i, 1);
        e.Actor = rows.Text(i, 2);
        e.Action = rows.Text(i, 3);
        e.Detail = rows.Text(i, 4);
        if (!rows.IsNull(i, 5)) e.PayoutId = rows.Int(i, 5);
        e.Player = Optional(rows, i, 6);
        out.push_back(std::move(e));
    }
    return out;
}

// Gathers one day from four sources: requests from withdrawals, decisions from the audit trail,
// newcomers from players and play from the hourly sums. Each range includes `start` and excludes
// `end`, so a moment at midnight counts for one day only.
ConsoleData::DayFigures ConsoleData::Figures(SqlConnection& sql, int64_t day) {
    DayFigures f;
    int64_t start = day * SecondsPerDay, end = start + SecondsPerDay;
    SqlRows asked =
        sql.Query("SELECT made, amount FROM withdrawals WHERE made >= $1 AND made < $2", {start, end});
    for (size_t i = 0; i < asked.Size(); ++i) {
        ++f.Asked;
        f.AskedGold += asked.Int(i, 1);
        ++f.AskedByHour[size_t(Hour(asked.Int(i, 0), start))];
    }
    // Decisions count on the day they were made, not the day of the request: a payout asked for on
    // Monday and paid on Tuesday adds to Tuesday's Paid. Entries are counted, so a payout held
    // twice in a day counts twice. Other actions are passed over.
    SqlRows decided =
        sql.Query("SELECT a.made, a.action, w.amount FROM audit a LEFT JOIN withdrawals w"
                  " ON w.id = a.payout_id WHERE a.made >= $1 AND a.made < $2 AND a.payout_id IS NOT NULL",
                  {start, end});
    for (size_t i = 0; i < decided.Size(); ++i) {
        std::string action = decided.Text(i, 1);
        if (action == "approved") ++f.Approved;
        if (action == "held") ++f.Held;
        if (action == "rejected") ++f.Rejected;
        if (action == "paid") {
            ++f.Paid;
            f.PaidGold += decided.Int(i, 2);
            ++f.PaidByHour[size_t(Hour(decided.Int(i, 0), start))];
        }
    }
    // The database does the grouping by hour here, so at most 24 rows come back however many
    // players joined.
    SqlRows joined = sql.Query("SELECT (created - $1) / 3600, count(*) FROM players WHERE created >= $1"
                               " AND created < $2 GROUP BY (created - $1) / 3600",
                               {start, end});
    for (size_t i = 0; i < joined.Size(); ++i) {
        int64_t hour = std::clamp<int64_t>(joined.Int(i, 0), 0, 23);
        f.NewByHour[size_t(hour)] += joined.Int(i, 1);
        f.NewPlayers += joined.Int(i, 1);
    }
    // The hour column counts hours since 1970: day 20000 covers 480000 up to but not including
    // 480024, and subtracting the first gives the index 0 to 23.
    SqlRows hours = sql.Query("SELECT hour, sum(triples), sum(levels), sum(gold) FROM hourly WHERE hour >= $1"
                              " AND hour < $2 GROUP BY hour",
                              {start / 3600, end / 3600});
    for (size_t i = 0; i < hours.Size(); ++i) {
        int64_t hour = std::clamp<int64_t>(hours.Int(i, 0) - start / 3600, 0, 23);
        f.TriplesByHour[size_t(hour)] += hours.Int(i, 1);
        f.Triples += hours.Int(i, 1);
        f.Levels += hours.Int(i, 2);
        f.Gold += hours.Int(i, 3);
    }
    return f;
}

std::string ConsoleData::CsvCell(std::string_view text) {
    std::string cell(text);
    // The apostrophe goes in before the quoting below, so it ends up inside the quotes: =SUM(1,2)
    // becomes "'=SUM(1,2)". A text starting with a minus gets it too, negative numbers included.
    if (!cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@' ||
                          cell[0] == '\t' || cell[0] == '\r'))
        cell.insert(cell.begin(), '\'');
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char ch : cell) {
        // A quote inside a quoted cell is written twice, so a"b becomes "a""b".
        if (ch == '"') quoted += '"';
        quoted += ch;
    }
    return quoted + "\"";
}

// Builds the whole table as one string in memory, so its cost grows with the number of payouts.
// The heading and the cells below are matched by position only; change both together.
std::string ConsoleData::PayoutsCsv(SqlConnection& sql) {
    std::string csv = Line({"id", "player", "amount", "state", "asked", "decided", "level", "channel", "name",
                            "email", "phone", "other", "address", "reasons"});
    SqlRows rows = sql.Query("SELECT " SM_PAYOUT_COLUMNS SM_PAYOUT_FROM " ORDER BY w.id");
    for (const Payout& p : ReadPayouts(rows)) {
        // A payout's reasons share one cell, joined by "; ". The borderline ones are not exported.
        std::string reasons;
        for (const auto& reason : p.Reasons) {
            if (!reasons.empty()) reasons += "; ";
            reasons += reason.Text;
        }
        csv += Line({std::to_string(p.Id), p.Player, EconomyRules::FormatGold(p.Amount), p.State,
                     std::to_string(p.Made), std::to_string(p.Decided), std::to_string(p.Level),
                     std::to_string(p.Channel), p.Name.value_or(""), p.Email.value_or(""),
                     p.Phone.value_or(""), p.Other.value_or(""), p.Address.value_or(""), reasons});
    }
    return csv;
}

// Unlike in Audit, the detail is selected last, so the column numbers of the two methods differ.
// The order here matches the heading line.
std::string ConsoleData::AuditCsv(SqlConnection& sql) {
    std::string csv = Line({"id", "at", "who", "action", "payout", "player", "detail"});
    SqlRows rows =
        sql.Query("SELECT a.id, a.made, a.actor, a.action, a.payout_id, p.uuid, a.detail FROM audit a"
                  " LEFT JOIN players p ON p.id = a.player_id ORDER BY a.id");
    for (size_t i = 0; i < rows.Size(); ++i)
        csv += Line({rows.Text(i, 0), rows.Text(i, 1), rows.Text(i, 2), rows.Text(i, 3), rows.Text(i, 4),
                     rows.Text(i, 5), rows.Text(i, 6)});
    return csv;
}

}  // namespace service

#undef SM_PAYOUT_COLUMNS
#undef SM_PAYOUT_FROM
#undef SM_PLAYER_VIEW_COLUMNS
