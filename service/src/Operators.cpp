/*
 * Keeps operator accounts and their console sessions in the database. A sign-in runs Check, which
 * yields an operator id, then Open, which turns that id into a session; later requests bring the
 * token back to Find, and Close ends it. Add and Check take the whole store, because they do the
 * slow password hashing between or before their own transactions, while Open, Find and Close work
 * inside a transaction the caller already holds. Tokens are hashed before they reach a query, so a
 * row can be found from a token but no token can be read from a row.
 */
#include "service/src/Operators.h"

#include "service/src/Oversight.h"
#include "service/src/PasswordHash.h"

#include <algorithm>

namespace service {
namespace {

// The ranges are spelled out so that the locale has no say in what a letter is, and an accented
// letter is refused. Both 0 and 65 characters fail.
bool GoodName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '.' || ch == '_' || ch == '-' || ch == '@';
    });
}

// What an unknown name is checked against, so that it costs as long as a known one.
const std::string& StandIn() {
    // Made once, on first use, and then shared, since making it costs a full scrypt run. It has
    // the same cost settings as a newly stored hash, which is what makes the two checks take
    // alike.
    static const std::string hash = PasswordHash::Make("no operator has this password");
    return hash;
}

}  // namespace

// The exact lower-case words stored in operators.role; another spelling gives nothing, and the
// caller chooses what that means.
std::optional<Operators::Role> Operators::RoleFromName(std::string_view name) {
    if (name == "viewer") return Role::Viewer;
    if (name == "reviewer") return Role::Reviewer;
    if (name == "admin") return Role::Admin;
    return std::nullopt;
}

const char* Operators::RoleName(Role role) {
    switch (role) {
    case Role::Viewer:
        return "viewer";
    case Role::Reviewer:
        return "reviewer";
    case Role::Admin:
        return "admin";
    }
    // Reached only by a value outside the enum; it then gets the role with the fewest rights.
    return "viewer";
}

bool Operators::Add(PlayerStore& store, std::string_view name, Role role, std::string_view password,
                    int64_t now, std::string& error) {
    if (!GoodName(name)) {
        error = "an operator name is 1 to 64 letters, digits and . _ - @";
        return false;
    }
    if (password.size() < MinPasswordChars || password.size() > 1024) {
        error = "a password has " + std::to_string(MinPasswordChars) + " to 1024 characters";
        return false;
    }
    std::string hash = PasswordHash::Make(password);
    return store.Transaction([&](StoreSession& s) {
        SqlConnection& sql = s.Sql();
        // Looked up in the same transaction as the insert, so a taken name comes back as a
        // readable reason.
        if (!sql.Query("SELECT id FROM operators WHERE name = $1", {name}).Empty()) {
            error = "there is already an operator " + std::string(name);
            return false;
        }
        SqlRows made = sql.Query("INSERT INTO operators (name, role, hash, created) VALUES ($1, $2, $3, $4)"
                                 " RETURNING id",
                                 {name, RoleName(role), hash, now});
        // Written with the account in one transaction, so that an operator and the record of its
        // making are committed together.
        Oversight::Audit(sql, now, "command line", "operator added", std::nullopt, std::nullopt,
                         std::string(name) + " as " + RoleName(role));
        return !made.Empty();
    });
}

Operators::Result Operators::Check(PlayerStore& store, std::string_view name, std::string_view password,
                                   int64_t now) {
    struct Found {
        int64_t Id = 0;
        std::string Hash;
        int64_t LockedUntil = 0;
    };
    // A short transaction that only copies the row out, so that it is over before the scrypt run
    // below.
    std::optional<Found> found = store.Transaction([&](StoreSession& s) -> std::optional<Found> {
        SqlRows rows = s.Sql().Query("SELECT id, hash, locked_until FROM operators WHERE name = $1", {name});
        if (rows.Empty()) return std::nullopt;
        return Found{rows.Int(0, 0), rows.Text(0, 1), rows.Int(0, 2)};
    });
    // Tested before the password, so during a lock even the right one is turned away and no
    // failure is added.
    if (found && found->LockedUntil > now) return {SignIn::Locked, 0};
    bool right = PasswordHash::Check(password, found ? found->Hash : StandIn()) && found;
    if (!found) return {SignIn::Refused, 0};
    return store.Transaction([&](StoreSession& s) {
        SqlConnection& sql = s.Sql();
        if (right) {
            // A success clears the count, which is what makes LockAfter mean failures in a row.
            sql.Exec("UPDATE operators SET failed = 0 WHERE id = $1", {found->Id});
            Oversight::Audit(sql, now, name, "signed in", std::nullopt, std::nullopt, "");
            return Result{SignIn::Accepted, found->Id};
        }
        // The database does the adding, so two failures at the same moment both count, whatever
        // the first transaction read.
        SqlRows failed =
            sql.Query("UPDATE operators SET failed = failed + 1 WHERE id = $1 RETURNING failed", {found->Id});
        if (!failed.Empty() && failed.Int(0, 0) >= LockAfter) {
            // The count restarts with the lock, so five new failures are needed after it ends. A
            // fifth failure at second 1000 locks the account until second 1900.
            sql.Exec("UPDATE operators SET failed = 0, locked_until = $2 WHERE id = $1",
                     {found->Id, now + LockSeconds});
            Oversight::Audit(sql, now, name, "locked", std::nullopt, std::nullopt,
                             std::to_string(LockAfter) + " wrong passwords in a row; locked for " +
                                 std::to_string(LockSeconds / 60) + " minutes");
            return Result{SignIn::Locked, 0};
        }
        return Result{SignIn::Refused, 0};
    });
}

Operators::Opened Operators::Open(StoreSession& s, int64_t operatorId, int64_t now) {
    // 32 random bytes give 64 hex characters, the length that Find and Close demand of a token.
    Opened opened{PasswordHash::RandomHex(32), PasswordHash::RandomHex(32)};
    SqlConnection& sql = s.Sql();
    // Sessions that have ended go when a new one begins.
    sql.Exec("DELETE FROM operator_sessions WHERE seen < $1 OR made < $2",
             {now - IdleSeconds, now - SessionSeconds});
    sql.Exec(
        "INSERT INTO operator_sessions (token, operator_id, csrf, made, seen) VALUES ($1, $2, $3, $4, $4)",
        {PasswordHash::Sha256Hex(opened.Token), operatorId, opened.Csrf, now});
    return opened;
}

std::optional<Operators::Session> Operators::Find(StoreSession& s, std::string_view token, int64_t now) {
    // A token of the wrong length cannot be one of Open's, so it costs neither a hash nor a query.
    if (token.size() != 64) return std::nullopt;
    std::string key = PasswordHash::Sha256Hex(token);
    SqlConnection& sql = s.Sql();
    SqlRows rows =
        sql.Query("SELECT s.operator_id, o.name, o.role, s.csrf, s.made, s.seen FROM operator_sessions s"
                  " JOIN operators o ON o.id = s.operator_id WHERE s.token = $1",
                  {key});
    if (rows.Empty()) return std::nullopt;
    int64_t made = rows.Int(0, 4), seen = rows.Int(0, 5);
    // The same bounds as the clean-up in Open: a session idle for exactly 1800 seconds still
    // stands, at 1801 it is deleted.
    if (now - seen > IdleSeconds || now - made > SessionSeconds) {
        sql.Exec("DELETE FROM operator_sessions WHERE token = $1", {key});
        return std::nullopt;
    }
    // Written at most once a minute, so that most page loads only read. The idle time thus counts
    // from the last written use: a request 59 seconds after it does not move it.
    if (now - seen >= 60) sql.Exec("UPDATE operator_sessions SET seen = $2 WHERE token = $1", {key, now});
    auto role = RoleFromName(rows.Text(0, 2));
    // A stored role that RoleFromName does not know falls back to viewer, the least a session can
    // have.
    return Session{rows.Int(0, 0), rows.Text(0, 1), role.value_or(Role::Viewer), rows.Text(0, 3)};
}

void Operators::Close(StoreSession& s, std::string_view token) {
    if (token.size() == 64)
        s.Sql().Exec("DELETE FROM operator_sessions WHERE token = $1", {PasswordHash::Sha256Hex(token)});
}

}  // namespace service
