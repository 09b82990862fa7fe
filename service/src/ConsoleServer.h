// The operator console: server-rendered pages on a listener of its own (never the game's), where
// operators sign in and work the payout queue, look players up, change the economy settings after
// seeing what the simulator predicts, watch the day's figures and export payouts and the audit
// trail. Sessions live in the database, so any service process on it can serve the console.
//
// What keeps it safe: passwords checked against scrypt hashes, with a lockout after repeated
// failures; a session cookie that is HttpOnly and SameSite=Strict (and Secure over HTTPS); a form
// token on every form (the sign-in form's tied to a cookie of its own); roles checked on the
// server for every action; every outside text escaped; a content security policy that allows only
// the console's own style sheet and script.
#pragma once

#include "service/src/EconomySettings.h"
#include "service/src/Oversight.h"
#include "service/src/PlayerStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

using SSL_CTX = struct ssl_ctx_st;

namespace service {

class ConsoleServer {
public:
    // The economy in effect and the version it came from (0: the one the service started with).
    struct LiveEconomy {
        int64_t Version = 0;
        std::shared_ptr<const EconomySettings> Settings;
    };
    struct Context {
        PlayerStore& Store;
        Oversight& Watch;
        std::function<LiveEconomy()> Economy;
        std::function<int64_t()> Clock;  // seconds since 1970
        SSL_CTX* Tls = nullptr;          // set: HTTPS, and the session cookie is Secure
        bool Verbose = false;            // one line per page on stderr (never a body or a cookie)
        int Threads = 2;
    };

    explicit ConsoleServer(Context context);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    // The bound port, or 0 with `error` set.
    int Start(const std::string& host, int port, std::string& error);
    int Port() const;
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace service
