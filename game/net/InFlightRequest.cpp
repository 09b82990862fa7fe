/*
 * Turns a kept request into one JSON text in the settings store and back, checking it on the way
 * in. All walks the store's keys, runs each matching text through FromText, deletes the entries
 * that fail and sorts the rest; First picks from that list. Looking for kept requests can
 * therefore change the store.
 */
#include "game/net/InFlightRequest.h"

#include "engine/log/Log.h"
#include "engine/text/JsonDepth.h"
#include "game/core/LogMask.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

using Json = nlohmann::ordered_json;

// False for a missing key or a value that is not a string; `out` then keeps what it had.
bool Text(const Json& j, const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::string InFlightRequest::ToText() const {
    Json j = Json::object();
    j["Kind"] = Kind;
    j["Path"] = Path;
    j["Body"] = Body;
    j["RequestId"] = RequestId;
    j["SignCode"] = SignCode;
    j["Made"] = Made;
    // An unknown amount is written as null, which FromText reads back as empty, so it stays
    // distinct from a known 0.
    j["Paid"] = Paid ? Json(*Paid) : Json(nullptr);
    j["Coin"] = Coin;
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<InFlightRequest> InFlightRequest::FromText(std::string_view text, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<InFlightRequest> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (engine::JsonDeeperThan(text)) return fail("it nests too deep");
    // Parsing without exceptions gives a discarded value for broken text, which the object check
    // below turns away too.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) return fail("it is not a JSON object");
    InFlightRequest r;
    if (!Text(j, "Kind", r.Kind) || (r.Kind != Withdrawal && r.Kind != DoubledClaim))
        return fail("its kind is not one the game sends");
    if (!Text(j, "Path", r.Path) || r.Path.empty() || r.Path.front() != '/') return fail("it has no path");
    if (!Text(j, "Body", r.Body) || !Text(j, "RequestId", r.RequestId) || r.RequestId.empty() ||
        !Text(j, "SignCode", r.SignCode))
        return fail("its body, request id or sign-code is missing");
    // Optional: without a whole number here Made stays 0, and the request sorts before those with
    // a later time.
    if (auto made = j.find("Made"); made != j.end() && made->is_number_integer())
        r.Made = made->get<int64_t>();
    if (auto paid = j.find("Paid"); paid != j.end() && paid->is_number()) {
        const double value = paid->get<double>();
        if (!std::isfinite(value) || value < 0) return fail("what it pays is not a sound amount");
        r.Paid = static_cast<float>(value);
    }
    if (auto coin = j.find("Coin"); coin != j.end() && coin->is_number_integer()) {
        // Checked as 64 bits before narrowing: 4294967297 cut to 32 bits would become 1 and pass
        // the range check.
        const int64_t value = coin->get<int64_t>();
        if (value < 0 || value > 1'000'000) return fail("the coins it brings are out of range");
        r.Coin = static_cast<int32_t>(value);
    }
    return r;
}

std::vector<InFlightRequest> InFlightRequest::All(engine::SettingsStore& store) {
    std::vector<InFlightRequest> kept;
    for (const std::string& key : store.Keys()) {
        if (key.rfind(KeyPrefix, 0) != 0) continue;
        std::string error;
        auto request = FromText(store.GetString(key), &error);
        // The key must match the request id inside, because Drop deletes by Key(): under another
        // key the entry would outlive its answer and be sent again.
        if (!request || request->Key() != key) {
            engine::Log::Error("InFlightRequest: the request kept under \"" + std::string(KeyPrefix) +
                               game::Shortened(key.substr(std::string_view(KeyPrefix).size())) +
                               "\" cannot be sent again (" + (request ? "its key is not its own" : error) +
                               "); dropped");
            store.Delete(key);
            continue;
        }
        kept.push_back(std::move(*request));
    }
    // Requests made in the same second keep the order in which the store listed their keys.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const InFlightRequest& a, const InFlightRequest& b) { return a.Made < b.Made; });
    return kept;
}

// Goes through All, so unreadable entries of other kinds are dropped here as well.
std::optional<InFlightRequest> InFlightRequest::First(engine::SettingsStore& store, std::string_view kind) {
    for (auto& request : All(store))
        if (request.Kind == kind) return std::move(request);
    return std::nullopt;
}
