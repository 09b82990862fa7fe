/*
 * Splits a host message into its title and payload text, leaving the payload unparsed for the code
 * that handles the title.
 */
#include "game/host/BaseActionCallbackConfig.h"

#include "engine/text/JsonDepth.h"

#include <nlohmann/json.hpp>

std::optional<BaseActionCallbackConfig> BaseActionCallbackConfig::Parse(std::string_view text) {
    if (engine::JsonDeeperThan(text)) return std::nullopt;
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    // A failed parse gives a discarded value, which is not an object, so this check covers both
    // cases.
    if (!j.is_object()) return std::nullopt;
    BaseActionCallbackConfig message;
    if (auto it = j.find("title"); it != j.end() && it->is_string()) message.title = it->get<std::string>();
    if (auto it = j.find("json"); it != j.end() && it->is_string()) message.json = it->get<std::string>();
    return message;
}
