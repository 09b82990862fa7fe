// A request whose answer must not be lost: a withdrawal, or the claim of a special reward after
// a video. It is kept in the stored settings, each under its own key beside the player record
// (whose stored form stays as it is), before it is sent, with everything it takes to send exactly
// it again: its path, body, request id and first sign-code, and what its answer is worth. It goes
// in the same save that applies its answer; a game killed while it was unanswered finds it at the
// next start and sends it again, and the service answers with what it answered the first time.
#pragma once

#include "engine/store/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class InFlightRequest {
public:
    static constexpr const char* KeyPrefix = "UserData.InFlight.";  // + the request id
    static constexpr const char* Withdrawal = "GoldGet";            // kinds: which flow applies the answer
    static constexpr const char* DoubledClaim = "SpecialRewardGet";

    std::string Kind;
    std::string Path;       // endpoint path under the base URL
    std::string Body;       // the request body as it went out
    std::string RequestId;  // header "request-id"
    std::string SignCode;   // header "sign-code" of its first attempt
    int64_t Made = 0;       // game clock seconds when it was first sent
    // What the answer is worth: a withdrawal pays out the service's balance as the game last
    // heard it (nothing when it had not heard one); a claim brings this many coins.
    std::optional<float> Paid;
    int32_t Coin = 0;

    std::string Key() const { return KeyPrefix + RequestId; }
    std::string ToText() const;
    // Nothing (and `error` says why) for a text this game did not write.
    static std::optional<InFlightRequest> FromText(std::string_view text, std::string* error = nullptr);

    // Every request kept in `store`, oldest first; one that cannot be read is dropped with one
    // error line (its key named, never its body).
    static std::vector<InFlightRequest> All(engine::SettingsStore& store);
    static std::optional<InFlightRequest> First(engine::SettingsStore& store, std::string_view kind);
    // On disk with the store's next save: the one that keeps the record as it was sent (see
    // InfoBase::KeepWithRecord), and the one that keeps what its answer changed.
    void Keep(engine::SettingsStore& store) const { store.Set(Key(), ToText()); }
    void Drop(engine::SettingsStore& store) const { store.Delete(Key()); }
};
