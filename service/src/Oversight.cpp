/*
 * Turns the game's registrations and withdrawals into counted, judged and audited database rows.
 * Withdraw records the payout, empties the balance, gathers the facts for Judge, and then either
 * holds the payout or pays it through HandOver; Decide later moves a held one on, reaching the
 * same HandOver by way of Pay. The daily counts tie the calls together: MayRegister and Registered
 * write the registration counts that Withdraw reads for the account's first day. The statements
 * run on the caller's session, so a payout's state, the gold and the audit rows are committed or
 * undone together.
 */
#include "service/src/Oversight.h"

#include "service/src/EconomyRules.h"

#include <arpa/inet.h>

#include <cstring>
#include <limits>

namespace service {
namespace {

// Dividing seconds since 1970 by this gives the day number used as a key, so a day begins at
// midnight UTC.
constexpr int64_t SecondsPerDay = 86400;

// Keeps a missing value apart from an empty one, so that a payee read back in Pay has the same
// absent fields as were stored.
std::optional<std::string> OptionalText(const SqlRows& rows, size_t row, int column) {
    if (rows.IsNull(row, column)) return std::nullopt;
    return rows.Text(row, column);
}

// An absent id is stored as NULL in the audit table, not as 0, which could be read as an id.
SqlValue OptionalInt(std::optional<int64_t> value) {
    return value ? SqlValue(*value) : SqlValue::None();
}

// For the audit trail, which people read: two reasons become "first; second". The payout's own row
// keeps them as JSON.
std::string Joined(const std::vector<PayoutReason>& reasons) {
    std::string text;
    for (const auto& reason : reasons) {
        if (!text.empty()) text += "; ";
        text += reason.Text;
    }
    return text;
}

}  // namespace

// A null provider is replaced here, so _provider is set from then on and HandOver can use it
// without a test. The store is held by reference and must outlive this object.
Oversight::Oversight(PlayerStore& store, std::unique_ptr<PayoutProvider> provider)
    : _store(store), _provider(provider ? std::move(provider) : std::make_unique<JournalPayouts>("")) {}

// Exact lower-case words only; an unknown one gives nothing, so no decision is taken by default.
std::optional<Oversight::Decision> Oversight::DecisionFromName(std::string_view name) {
    if (name == "approve") return Decision::Approve;
    if (name == "hold") return Decision::Hold;
    if (name == "reject") return Decision::Reject;
    return std::nullopt;
}

std::string Oversight::AddressKey(std::string_view address) {
    // inet_pton needs a terminated string, which a view does not promise. The cut also bounds the
    // length of the key stored for text that is no address at all.
    std::string text(address.substr(0, 64));
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
        char out[INET6_ADDRSTRLEN] = "";
        // The first 12 bytes mark an IPv4 address written as IPv6; the last 4 are that address.
        // Without this step one client would count under two keys, depending on how the connection
        // was accepted.
        if (std::memcmp(v6.s6_addr, mapped, sizeof mapped) == 0) {
            inet_ntop(AF_INET, v6.s6_addr + 12, out, sizeof out);
            return out;
        }
        // Clears the lower 64 bits, so that two addresses differing only in their last eight bytes
        // give one key. The suffix added below shows that the key stands for a network.
        std::memset(v6.s6_addr + 8, 0, 8);
        inet_ntop(AF_INET6, &v6, out, sizeof out);
        return std::string(out) + "/64";
    }
    // Plain IPv4 fails the IPv6 parse and is kept as it came, as is other text; an empty address
    // stays empty, which callers take as unknown.
    return text;
}

// Writes on the caller's connection, so the entry stands or falls with the change it describes.
// Call it in the same transaction as that change.
void Oversight::Audit(SqlConnection& sql, int64_t now, std::string_view actor, std::string_view action,
                      std::optional<int64_t> payoutId, std::optional<int64_t> playerId,
                      std::string_view detail) {
    sql.Exec("INSERT INTO audit (made, actor, action, payout_id, player_id, detail) VALUES ($1, $2, $3, $4, "
             "$5, $6)",
             {now, actor, action, OptionalInt(payoutId), OptionalInt(playerId), detail});
}

int64_t Oversight::CountToday(SqlConnection& sql, const char* kind, std::string_view key, int64_t day,
                              int64_t add) {
    // Unknown keys are not counted; otherwise everyone without a device or address would share one
    // count and run into its limit together.
    if (key.empty()) return 0;
    if (add > 0) {
        // One statement inserts or adds, and returns the new total with this call included. Two
        // registrations at once therefore get different totals, such as 3 and 4, where a read
        // followed by a write could give both 3.
        SqlRows rows = sql.Query("INSERT INTO daily_counts (kind, key, day, count) VALUES ($1, $2, $3, $4)"
                                 " ON CONFLICT (kind, key, day) DO UPDATE SET count = daily_counts.count + $4"
                                 " RETURNING count",
                                 {kind, key, day, add});
        return rows.Empty() ? 0 : rows.Int(0, 0);
    }
    SqlRows rows = sql.Query("SELECT count FROM daily_counts WHERE kind = $1 AND key = $2 AND day = $3",
                             {kind, key, day});
    return rows.Empty() ? 0 : rows.Int(0, 0);
}

bool Oversight::MayRegister(StoreSession& s, const PayoutRules& rules, std::string_view address,
                            int64_t now) {
    std::string key = AddressKey(address);
    // Counted before the limit is looked at, so attempts are counted even while the limit is
    // switched off.
    int64_t made = CountToday(s.Sql(), "reg-address", key, now / SecondsPerDay, 1);
    // The total includes this attempt: with a limit of 3, the third registration of the day passes
    // and the fourth is refused. A limit of 0 or less, or an unknown address, lets every attempt
    // through.
    return rules.RegistrationsRefusedPerAddress <= 0 || key.empty() ||
           made <= rules.RegistrationsRefusedPerAddress;
}

void Oversight::Registered(StoreSession& s, int64_t playerId, std::string_view device,
                           std::string_view install, std::string_view address, int64_t now) {
    SqlConnection& sql = s.Sql();
    int64_t day = now / SecondsPerDay;
    // Only device and install are counted here. MayRegister has already counted the address, and
    // doing it again would halve the limit.
    CountToday(sql, "reg-device", device, day, 1);
    CountToday(sql, "reg-install", install, day, 1);
    std::string key = AddressKey(address);
    // Stores the key, not the address as it came, because Withdraw looks up the reg-address count
    // with this very text.
    sql.Exec("UPDATE players SET reg_address = $1, last_report = $2 WHERE id = $3",
             {key.empty() ? SqlValue::None() : SqlValue(key), now, playerId});
}

void Oversight::Reported(StoreSession& s, int64_t now, int64_t triples, int64_t levels, int64_t cents) {
    // Counted once committed: a transaction run again, or rolled back, counts nothing twice.
    s.AfterCommit([this, now, triples, levels, cents] { _tally.Add(now, triples, levels, cents); });
}

Oversight::Request Oversight::Withdraw(StoreSession& s, const PayoutRules& rules,
                                       const StoreSession::Player& player, int64_t level,
                                       const StoreSession::Payee& payee, std::string_view address,
                                       int64_t now) {
    SqlConnection& sql = s.Sql();
    int64_t day = now / SecondsPerDay;
    // The same key serves the withdrawal row, the audit text and the day's count; an unknown
    // address becomes NULL in the row.
    std::string addressKey = AddressKey(address);
    SqlValue addressValue = addressKey.empty() ? SqlValue::None() : SqlValue(addressKey);
    // The reads travel together, and the rows other withdrawals count in too (the counts per
    // install and address, the day's budget) are taken last, so each is held only for the few
    // steps that follow.
    auto made = sql.QueryEach({{"INSERT INTO withdrawals (player_id, amount, level, levels, channel, name, "
                                "email, phone, other, made,"
                                " state, address, decided) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, "
                                "$11, $12, $10) RETURNING id",
                                {player.Id, player.Balance, level, player.Levels, payee.Channel, payee.Name,
                                 payee.Email, payee.Phone, payee.Other, now, Requested, addressValue}},
                               {"SELECT created, play_seconds, play_triples, play_levels, device, "
                                "sign_count, reg_address FROM players"
                                " WHERE id = $1",
                                {player.Id}},
                               {"SELECT count(*) FROM withdrawals WHERE player_id = $1 AND state IN ($2, $3)",
                                {player.Id, Approved, Paid}},
                               {"SELECT approved FROM payout_days WHERE day = $1", {day}}});
    // The results of made stand in the order of the statements above: the new payout, the player,
    // the earlier payouts, the day's total. Adding a statement in between shifts the indexes
    // below.
    Request request;
    request.Id = made[0].Int(0, 0);
    // The whole balance has moved into the payout row, so it is emptied in the same transaction; a
    // rollback restores both. Decide adds the amount back if the payout is rejected.
    sql.Exec("UPDATE players SET balance = 0 WHERE id = $1", {player.Id});
    Audit(sql, now, "game", "requested", request.Id, player.Id,
          EconomyRules::FormatGold(player.Balance) + " at level " + std::to_string(level) +
              (addressKey.empty() ? "" : " from " + addressKey));

    const SqlRows& p = made[1];
    PayoutFacts facts;
    facts.Amount = player.Balance;
    int64_t created = p.Int(0, 0);
    facts.AccountSeconds = now - created;
    facts.PlaySeconds = p.Int(0, 1);
    facts.PlayTriples = p.Int(0, 2);
    facts.PlayLevels = p.Int(0, 3);
    std::string device = p.Text(0, 4), install = p.Text(0, 5), registered = p.Text(0, 6);
    // The payout just inserted is in state requested and so is not in this count. Earlier held or
    // rejected ones are not either, so a player whose only request was rejected is still on a
    // first payout.
    facts.First = made[2].Int(0, 0) == 0;
    // The total before this payout. No row yet means that nothing has been approved today.
    facts.ApprovedToday = made[3].Empty() ? 0 : made[3].Int(0, 0);
    // The registration counts are read for the day the account was made, not for today, so
    // accounts made in one burst still show it when they withdraw weeks later.
    int64_t createdDay = created / SecondsPerDay;
    // A count without a row is 0. This also covers the insert below, which returns no row for an
    // empty key.
    auto count = [](const SqlRows& rows) { return rows.Empty() ? int64_t(0) : rows.Int(0, 0); };
    const char* read = "SELECT count FROM daily_counts WHERE kind = $1 AND key = $2 AND day = $3";
    auto registrations = sql.QueryEach({{read, {"reg-device", device, createdDay}},
                                        {read, {"reg-install", install, createdDay}},
                                        {read, {"reg-address", registered, createdDay}}});
    facts.DeviceRegistrations = count(registrations[0]);
    facts.InstallRegistrations = count(registrations[1]);
    facts.AddressRegistrations = count(registrations[2]);
    // The counts per device, install and address (an unknown one counts nothing), in one round
    // trip; each row is shared only by the payouts of one device, install or address.
    const char* add =
        "INSERT INTO daily_counts (kind, key, day, count)"
        " SELECT CAST($1 AS TEXT), CAST($2 AS TEXT), CAST($3 AS BIGINT), 1 WHERE CAST($2 AS TEXT) <> ''"
        " ON CONFLICT (kind, key, day) DO UPDATE SET count = daily_counts.count + 1 RETURNING count";
    // Added before the verdict, so a payout that ends up held counts too. The totals include this
    // one: the first payout of the day from a device reads 1.
    auto taken = sql.QueryEach({{add, {"pay-device", device, day}},
                                {add, {"pay-install", install, day}},
                                {add, {"pay-address", addressKey, day}}});
    facts.DeviceWithdrawals = count(taken[0]);
    facts.InstallWithdrawals = count(taken[1]);
    facts.AddressWithdrawals = count(taken[2]);

    // Every fact must be filled in by now. The verdict can still turn to hold below, when the
    // budget is used up.
    request.Verdict = Judge(rules, facts);
    if (!request.Verdict.Hold) {
        // The day's budget is one row every payout of the day counts in: only a payout the rules
        // approve takes it, in one step that no other process can interleave with, and from here
        // to the commit no statement waits for an answer. A held payout never touches it, so
        // held payouts do not queue behind each other.
        int64_t budget = EconomyRules::ToCents(rules.DailyBudget);
        // A budget of 0 or less means no limit. A quarter of the largest value stands in for it,
        // leaving room for the sum in the statement below to stay within 64 bits.
        if (budget <= 0) budget = std::numeric_limits<int64_t>::max() / 4;
        // Once the day has a row, the sum is tested and taken in one step. With a budget of 10000
        // cents and 9500 approved, a payout of 500 fits exactly; one of 600 would make 10100, so
        // nothing is changed and no row comes back.
        SqlRows within = sql.Query("INSERT INTO payout_days (day, approved) VALUES ($1, $2)"
                                   " ON CONFLICT (day) DO UPDATE SET approved = payout_days.approved + $2"
                                   " WHERE payout_days.approved + $2 <= $3 RETURNING approved",
                                   {day, player.Balance, budget});
        if (within.Empty()) {
            // Turned into an ordinary hold, so that it takes the same path below as one the rules
            // asked for, with a reason the operator can read.
            request.Verdict.Hold = true;
            request.Verdict.Reasons.push_back(
                {"budget", "today's automatic payouts have reached the daily budget " +
                               EconomyRules::FormatGold(EconomyRules::ToCents(rules.DailyBudget))});
        }
    }
    // Kept on both paths, so that a person can also see on a paid payout which bounds it came
    // close to.
    std::string borderline = ReasonsToJson(request.Verdict.Borderline);
    if (request.Verdict.Hold) {
        sql.Exec(
            "UPDATE withdrawals SET state = $2, reasons = $3, borderline = $4, decided = $5 WHERE id = $1",
            {request.Id, Held, ReasonsToJson(request.Verdict.Reasons), borderline, now});
        // The audit row names the rules as the actor, which tells this hold from one placed by a
        // person in Decide.
        Audit(sql, now, RulesActor, "held", request.Id, player.Id, Joined(request.Verdict.Reasons));
        request.State = Held;
        return request;
    }
    // Approved and paid in this transaction: the payout is what was just made.
    sql.Exec("UPDATE withdrawals SET state = $2, borderline = $3, decided = $4 WHERE id = $1",
             {request.Id, Paid, borderline, now});
    Audit(sql, now, RulesActor, "approved", request.Id, player.Id,
          request.Verdict.Borderline.empty()
              ? "within every rule"
              : "within every rule; close to a bound: " + Joined(request.Verdict.Borderline));
    // Built from what the caller passed in, with no need to read the payout back as Pay must.
    PayoutOrder order;
    order.PayoutId = request.Id;
    order.Player = player.Uuid;
    order.Amount = player.Balance;
    order.Payee = payee;
    order.At = now;
    // The row already says paid. If the provider throws, the exception leaves this method before
    // the caller can commit, so that state must not be made final on its own.
    HandOver(s, order, player.Id);
    request.State = Paid;
    return request;
}

void Oversight::HandOver(StoreSession& s, const PayoutOrder& order, int64_t playerId) {
    // Paid first and noted second: an exception from the provider leaves no audit row claiming a
    // payment. The provider gets the session, so what it writes through it belongs to the same
    // transaction.
    _provider->Pay(s, order);
    Audit(s.Sql(), order.At, _provider->Name(), "paid", order.PayoutId, playerId,
          EconomyRules::FormatGold(order.Amount) + " on channel " + std::to_string(order.Payee.Channel));
}

void Oversight::Pay(StoreSession& s, int64_t id, int64_t now) {
    SqlConnection& sql = s.Sql();
    // The test for the approved state is part of the update, so of two callers only one gets a row
    // back and goes on to pay. The second statement finds the player through the payout, as the
    // player's id is not known until the first has answered.
    auto paid = sql.QueryEach(
        {{"UPDATE withdrawals SET state = $2, decided = $3 WHERE id = $1 AND state = $4"
          " RETURNING player_id, amount, channel, name, email, phone, other",
          {id, Paid, now, Approved}},
         {"SELECT uuid FROM players WHERE id = (SELECT player_id FROM withdrawals WHERE id = $1)", {id}}});
    const SqlRows& row = paid[0];
    if (row.Empty()) return;  // paid by whoever got there first
    PayoutOrder order;
    order.PayoutId = id;
    int64_t playerId = row.Int(0, 0);
    order.Amount = row.Int(0, 1);
    order.Payee.Channel = row.Int(0, 2);
    order.Payee.Name = OptionalText(row, 0, 3);
    order.Payee.Email = OptionalText(row, 0, 4);
    order.Payee.Phone = OptionalText(row, 0, 5);
    order.Payee.Other = OptionalText(row, 0, 6);
    order.At = now;
    // Without a player row the order goes out with an empty player.
    order.Player = paid[1].Empty() ? std::string() : paid[1].Text(0, 0);
    HandOver(s, order, playerId);
}

Oversight::Outcome Oversight::Decide(StoreSession& s, int64_t id, Decision decision, std::string_view person,
                                     std::string_view reason, int64_t now) {
    SqlConnection& sql = s.Sql();
    // The updates below name only the payout's id and do not test its state again. They rely on
    // the row read here staying as it is until the commit, which is what the connection's lock
    // clause is for.
    std::string lock =
        std::string("SELECT state, player_id, amount, reasons FROM withdrawals WHERE id = $1") +
        sql.LockClause();
    SqlRows found = sql.Query(lock.c_str(), {id});
    Outcome outcome;
    if (found.Empty()) {
        outcome.Why = "there is no payout " + std::to_string(id);
        return outcome;
    }
    // The state as found. It stays in the outcome if the decision is refused, so the operator sees
    // what the payout is now.
    outcome.State = found.Text(0, 0);
    int64_t playerId = found.Int(0, 1), amount = found.Int(0, 2);
    std::string detail(reason);
    // Returns with Done still false and before any write, so a refused decision changes nothing
    // and leaves no audit row.
    auto refuse = [&](const char* what) {
        outcome.Why = "payout " + std::to_string(id) + " is " + outcome.State + ": it cannot be " + what;
        return outcome;
    };
    switch (decision) {
    case Decision::Approve: {
        // Approving a second time ends here, because the first approval has already moved the
        // payout to paid.
        if (outcome.State != Held) return refuse("approved");
        sql.Exec("UPDATE withdrawals SET state = $2, decided = $3 WHERE id = $1", {id, Approved, now});
        // Approved by a person, it counts towards the day's payouts, budget or not.
        sql.Exec("INSERT INTO payout_days (day, approved) VALUES ($1, $2)"
                 " ON CONFLICT (day) DO UPDATE SET approved = payout_days.approved + $2",
                 {now / SecondsPerDay, amount});
        Audit(sql, now, person, "approved", id, playerId, detail);
        // Must follow the update to approved, since Pay moves only a payout in that state and
        // would otherwise quietly do nothing.
        Pay(s, id, now);
        outcome.State = Paid;
        break;
    }
    case Decision::Hold: {
        // A payout already held may be held again, which adds a further note. One that is paid or
        // rejected is final.
        if (outcome.State != Held && outcome.State != Approved) return refuse("held");
        // The earlier reasons are read back and added to, so the rules' own findings stay beside
        // the operator's.
        auto reasons = ReasonsFromJson(found.Text(0, 3));
        reasons.push_back({"operator", std::string(person) + ": " + detail});
        sql.Exec("UPDATE withdrawals SET state = $2, reasons = $3, decided = $4 WHERE id = $1",
                 {id, Held, ReasonsToJson(reasons), now});
        Audit(sql, now, person, "held", id, playerId, detail);
        outcome.State = Held;
        break;
    }
    case Decision::Reject: {
        if (outcome.State != Held) return refuse("rejected");
        sql.Exec("UPDATE withdrawals SET state = $2, decided = $3 WHERE id = $1", {id, Rejected, now});
        // The gold goes back where it came from; the game takes it from its next answer.
        sql.Exec("UPDATE players SET balance = balance + $1 WHERE id = $2", {amount, playerId});
        Audit(sql, now, person, "rejected", id, playerId,
              detail + " (" + EconomyRules::FormatGold(amount) + " back on the balance)");
        outcome.State = Rejected;
        break;
    }
    }
    // Reached only when a decision was carried out; refusals have returned before this.
    outcome.Done = true;
    return outcome;
}

}  // namespace service
