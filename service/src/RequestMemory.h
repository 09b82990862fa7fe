// What the service remembers of one player's recent requests, so that a request sent again
// (the game's own retry after a lost answer, the HTTP library's resend on a dead connection, the
// game resending an unanswered withdrawal after a restart) is answered with exactly the answer
// it got the first time instead of being carried out twice.
//
// A request names itself with its "request-id" header, the same on every attempt. The answers
// of the player's last `keep` requests of the last `seconds` are kept together in one row per
// player (key, body digest, time, answer in a compact form), rewritten in the same transaction
// as the change it answers; that row is locked with the player's own row, so repeats racing in
// several processes still see each other. The optional check of reused sign-codes keeps its
// codes as short digests in a row of its own.
#pragma once

#include "service/src/SqlConnection.h"
#include "service/src/StoreSession.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class RequestMemory {
public:
    using Json = nlohmann::ordered_json;

    struct Entry {
        uint64_t Key = 0;    // digest of the request-id
        uint64_t Body = 0;   // digest of the endpoint and the body
        int64_t Made = 0;    // seconds since 1970, also the answer's "Time"
        std::string Answer;  // compact form (see Compact)
        bool operator==(const Entry&) const = default;
    };

    // What a request-id that was seen before stands for.
    struct Recalled {
        bool SameBody = true;  // false: the id came with another request; the answer is not for it
        Json Answer;           // the first answer, as it was given
    };

    // The player's memory, read (and its row locked) inside the request's transaction.
    static RequestMemory Load(SqlConnection& sql, int64_t playerId, int keep, int64_t seconds, int64_t now);
    // The same from its stored text, read with the player's row (StoreSession::FindPlayer).
    static RequestMemory Read(std::string_view text, int64_t playerId, int keep, int64_t seconds,
                              int64_t now);

    // The first answer to this request-id, unless it is older than the memory reaches.
    std::optional<Recalled> Recall(std::string_view requestId, std::string_view endpoint,
                                   std::string_view body) const;
    // Keeps `answer` for this request-id and writes the memory back (the oldest entries beyond the
    // count, and every entry past the time, are dropped), with the request's last write.
    void Keep(StoreSession& s, std::string_view requestId, std::string_view endpoint, std::string_view body,
              const Json& answer);

    // The reused sign-code check: false when `code` is among the player's last `keep` codes;
    // otherwise it is added (the oldest beyond `keep` go).
    static bool RememberSignCode(SqlConnection& sql, int64_t playerId, std::string_view code, int keep);

    // The stored text of a player's entries, and its reading (lines that do not read are skipped).
    static std::string Encode(const std::vector<Entry>& entries);
    static std::vector<Entry> Decode(std::string_view text);
    // An answer in the short form kept, and back: a success keeps only its payload, a refusal its
    // code and message; its time is the entry's (`made`). Decompact(Compact(a, t), t) == a.
    static std::string Compact(const Json& answer, int64_t made);
    static Json Decompact(std::string_view compact, int64_t made);

    static uint64_t Digest(std::string_view a, std::string_view b = {});
    static uint64_t KeyOf(std::string_view requestId);                         // 48 bits of its digest
    static uint64_t BodyOf(std::string_view endpoint, std::string_view body);  // 32 bits

    const std::vector<Entry>& Entries() const { return _entries; }

private:
    int64_t _playerId = 0;
    int _keep = 0;
    int64_t _now = 0;
    int64_t _since = 0;  // entries made before this are forgotten
    std::vector<Entry> _entries;
};

}  // namespace service
