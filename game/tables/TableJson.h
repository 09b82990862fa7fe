// Reading the JSON tables of the packed resource into the game's records: keys are matched
// to fields of the same name, unknown keys are ignored, missing or null ones keep the
// field's default, and a value of the wrong kind is an error that names the key.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

class TableJson {
public:
    // Parses `text` (UTF-8) and checks that it is one JSON object.
    // Throws std::runtime_error("not valid JSON: ...") or ("... is not a JSON object").
    static nlohmann::json ParseObject(std::string_view text);

    // The array under key "list" (nullptr when absent or null); throws when it is not an array.
    static nlohmann::json::array_t* List(nlohmann::json& doc);

    // Field readers; `where` names the value in error messages ("list[3].Index").
    static void ReadInt(const nlohmann::json& value, std::int32_t& field, const std::string& where);
    static void ReadString(nlohmann::json& value, std::string& field, const std::string& where);  // moves
    static nlohmann::json::object_t& Object(nlohmann::json& value, const std::string& where);
};
