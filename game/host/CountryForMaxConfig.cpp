/*
 * Reads the country report's two text members from JSON, with malformed text giving no result
 * instead of an exception.
 */
#include "game/host/CountryForMaxConfig.h"

#include "game/app/core/JsonDepth.h"

#include <nlohmann/json.hpp>

std::optional<CountryForMaxConfig> CountryForMaxConfig::Parse(std::string_view text) {
    if (game::JsonDeeperThan(text)) return std::nullopt;
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    CountryForMaxConfig payload;
    // A missing country still returns a payload; HostCallback::OnCountry rejects the empty text.
    if (auto it = j.find("country"); it != j.end() && it->is_string())
        payload.country = it->get<std::string>();
    if (auto it = j.find("ara"); it != j.end() && it->is_string()) payload.ara = it->get<std::string>();
    return payload;
}
