// The people who sign in to the operator console: their accounts (made on the command line), the
// check of a sign-in with its lockout after repeated failures, and their sessions. Passwords are
// kept only as scrypt hashes, session tokens only as their SHA-256, so a copy of the database
// lets nobody in.
#pragma once

#include "service/src/PlayerStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace service {

class Operators {
public:
    // What each may do: look (viewer), decide payouts (reviewer), and change the economy (admin).
    enum class Role { Viewer, Reviewer, Admin };
    static std::optional<Role> RoleFromName(std::string_view name);
    static const char* RoleName(Role role);

    static constexpr int LockAfter = 5;                   // failed sign-ins in a row
    static constexpr int64_t LockSeconds = 15 * 60;       // how long the account is then locked
    static constexpr int64_t IdleSeconds = 30 * 60;       // a session unused this long ends
    static constexpr int64_t SessionSeconds = 12 * 3600;  // and every session after this
    static constexpr size_t MinPasswordChars = 10;

    // Makes an operator; false with the reason when the name is malformed or taken, or the
    // password too short. The password is hashed before the transaction is entered.
    static bool Add(PlayerStore& store, std::string_view name, Role role, std::string_view password,
                    int64_t now, std::string& error);

    enum class SignIn { Accepted, Refused, Locked };
    struct Result {
        SignIn Outcome = SignIn::Refused;
        int64_t OperatorId = 0;
    };
    // Checks a name and password. The LockAfter-th failure in a row locks the account for
    // LockSeconds (an unknown name costs the same time as a known one). The hash is computed
    // outside any transaction, so a sign-in holds no lock that the game's requests wait for.
    static Result Check(PlayerStore& store, std::string_view name, std::string_view password, int64_t now);

    struct Session {
        int64_t OperatorId = 0;
        std::string Name;
        Operators::Role Role = Operators::Role::Viewer;
        std::string Csrf;  // the token every form of this session carries
    };
    // A new session: the token for the cookie and the session's form token.
    struct Opened {
        std::string Token;
        std::string Csrf;
    };
    static Opened Open(StoreSession& s, int64_t operatorId, int64_t now);
    // The session of a cookie's token, while it lasts.
    static std::optional<Session> Find(StoreSession& s, std::string_view token, int64_t now);
    static void Close(StoreSession& s, std::string_view token);
};

}  // namespace service
