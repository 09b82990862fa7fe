/*
 * Takes the country and the region value out of a payload text, keeping both exactly as sent.
 */
#include "game/host/CountryForMaxConfig.h"

#include "engine/text/JsonDepth.h"

#include <nlohmann/json.hpp>

std::optional<CountryForMaxConfig> CountryForMaxConfig::Parse(std::string_view text) {
    // Checked before parsing, so that a text nested too deeply never reaches the parser.
    if (engine::JsonDeeperThan(text)) return std::nullopt;
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return std::nullopt;
    CountryForMaxConfig payload;
    if (auto it = j.find("country"); it != j.end() && it->is_string())
        payload.country = it->get<std::string>();
    if (auto it = j.find("ara"); it != j.end() && it->is_string()) payload.ara = it->get<std::string>();
    return payload;
}
