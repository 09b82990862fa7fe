// Answers one request of the game's protocol: finds the endpoint under either path prefix, checks
// the sign headers, the body and the player's identity, applies the economy and writes the JSON
// answer. No sockets here, so the same code serves the HTTP server, the tests and the fuzzer.
#pragma once

#include "service/src/EconomyRules.h"
#include "service/src/EconomySettings.h"
#include "service/src/Oversight.h"
#include "service/src/PlayerStore.h"
#include "service/src/RequestMemory.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct ServiceRequest {
    std::string_view Path;                    // the full path, prefix included
    std::vector<std::string_view> SignCode;   // every "sign-code" header the request carried
    std::vector<std::string_view> SignCount;  // every "sign-count" header the request carried
    std::string_view Body;
    // Every "request-id" header: one logical request's own name, the same on all its attempts.
    // Optional; a repeat of one that changed the account gets the answer it got the first time.
    std::vector<std::string_view> RequestId = {};
    std::string_view PeerAddress;  // the client's network address; empty when not known
};

struct ServiceAnswer {
    int Status = 200;     // HTTP status; refusals of the game's protocol travel with 200
    std::string Body;     // one JSON object
    std::string BizCode;  // the answer's outcome code (for the request log)
    // The request met another version of the saved economy settings than the handler's and was
    // not carried out: answer it with a handler of the version now saved (see ServiceHandler).
    bool EconomyMoved = false;
};

class ServiceHandler {
public:
    // Outcome codes. Everything but Success is a refusal and comes with a bizMsg.
    static constexpr const char* Success = "SUC-CODE";
    static constexpr const char* NoSuchPath = "ERR-PATH";   // 404: no endpoint at that path
    static constexpr const char* BadMethod = "ERR-METHOD";  // 405: endpoints take POST only
    static constexpr const char* TooLarge = "ERR-SIZE";     // 413: body over the size limit
    static constexpr const char* BadSign = "ERR-SIGN";  // sign headers missing, malformed or not the player's
    static constexpr const char* BadParam =
        "ERR-PARAM";  // body not a JSON object, member missing or mistyped
    static constexpr const char* UnknownPlayer = "ERR-USER";
    static constexpr const char* NoOffer = "ERR-CLAIM";  // no special reward open to claim
    static constexpr const char* BelowThreshold = "ERR-GOLD";
    static constexpr const char* BadPayee = "ERR-PAYEE";        // withdrawal without any way to pay
    static constexpr const char* Limited = "ERR-LIMIT";         // registrations from one address bounded
    static constexpr const char* StorageFailed = "ERR-SERVER";  // 500: the database failed

    static constexpr size_t DefaultMaxBodyBytes = 16 * 1024;
    static constexpr size_t MaxHeaderChars = 128;    // sign headers and identities
    static constexpr size_t MaxRequestIdChars = 64;  // a UUID is 36
    static constexpr const char* Prefixes[] = {"/goods", "/igoods/pro"};

    // `clock` gives seconds since 1970 (UTC). `store` must be open. `oversight` sees
    // registrations, reports and withdrawals (payout requests); without one the handler keeps its
    // own, with a payout journal in the database only. `economyVersion` is the version of the
    // saved economy settings that `settings` are: a request whose transaction finds another one
    // saved (read with the player's row, so it costs no round trip) is rolled back and answered
    // with EconomyMoved, for the caller to answer it again with that version. -1: no check.
    ServiceHandler(PlayerStore& store, const EconomySettings& settings, size_t maxBodyBytes,
                   std::function<int64_t()> clock, Oversight* oversight = nullptr,
                   int64_t economyVersion = -1);

    ServiceAnswer Handle(const ServiceRequest& request);

    // The endpoint part of a path under one of the prefixes; empty when the path has no prefix.
    static std::string_view EndpointOf(std::string_view path);
    // True when the path names one of the endpoints.
    static bool IsEndpoint(std::string_view path);
    // An envelope-only answer, for refusals made outside the handler (wrong verb, HTTP errors).
    static std::string RefusalBody(const char* code, std::string_view message, int64_t now);

private:
    using Json = nlohmann::ordered_json;
    struct Context;
    using Endpoint = Json (ServiceHandler::*)(Context&);
    struct Route {
        const char* Path;
        Endpoint Run;
        bool Remembered;  // changes the account: its answer is kept for a repeat of its request-id
    };
    static const Route Routes[];
    static const Route* FindRoute(std::string_view endpoint);

    Json Register(Context& c);
    Json Clear(Context& c);
    Json Config(Context& c);
    Json GoldRewardInfo(Context& c);
    Json PassLevel(Context& c);
    Json Remove(Context& c);
    Json SpecialReward(Context& c);
    Json SpecialRewardGet(Context& c);
    Json WinnerLines(Context& c);
    Json Ranking(Context& c);
    Json GoldGet(Context& c);

    Json Succeed(const Context& c, Json payload) const;
    static Json Refuse(int64_t now, const char* code, std::string_view message);
    Json Refuse(const Context& c, const char* code, std::string_view message) const;
    // The player the request names, when its sign-count is the one it registered with and the
    // request is not one already answered; else, in `answer`, the answer to give instead: a
    // refusal, or the first answer to a request sent again under the same request-id. With the
    // reused sign-code check on, a sign-code the player sent before is refused as a replay.
    std::optional<PlayerStore::Player> Identify(Context& c, StoreSession& s, Json& answer);
    // Throws EconomyMoved when the transaction sees another saved economy than this handler's.
    struct EconomyMoved {};
    void CheckEconomy(StoreSession& s) const;
    // Looks the request-id up in the player's memory: true with the first answer in `answer`
    // (or a refusal when the id came with another request); false when the request is new, and
    // then its answer will be kept (see Transaction).
    bool Recall(Context& c, StoreSession& s, int64_t playerId, Json& answer);
    // The endpoint's work as one transaction; the answer of a request that Identify or Recall let
    // through is kept in the player's memory in that same transaction.
    template <class F> Json Transaction(Context& c, F&& work);
    // The opening of every endpoint but registration: within one such transaction, the player
    // Identify finds, or the answer it gives instead; then `work(session, player)`.
    template <class F> Json WithPlayer(Context& c, F&& work);
    // Credits the triples (and a level) of a report within what could have been played since
    // the previous one; returns the gold, which the balance in `player` now includes.
    struct Credited {
        int64_t Triples = 0;
        int64_t Gold = 0;
    };
    Credited CreditReport(Context& c, StoreSession& s, PlayerStore::Player& player, int64_t reported,
                          int64_t levels);
    static std::string NewIdentity();

    PlayerStore& _store;
    EconomySettings _settings;
    EconomyRules _rules;
    size_t _maxBodyBytes;
    std::function<int64_t()> _clock;
    int64_t _economyVersion = -1;
    std::unique_ptr<Oversight> _ownOversight;
    Oversight* _oversight;
    std::atomic<uint64_t> _lineDraws{0};
};

}  // namespace service
