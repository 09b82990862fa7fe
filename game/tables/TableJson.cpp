/*
 * Parses table text into a JSON document and copies checked values from it into record fields.
 * List and Object give access into the caller's document rather than copies, so the document has
 * to outlive what they return. The readers assign a field only after its value has passed the
 * check, so a failed read leaves the field as it was.
 */
#include "game/tables/TableJson.h"

#include "engine/text/JsonDepth.h"

#include <limits>
#include <stdexcept>

nlohmann::json TableJson::ParseObject(std::string_view text) {
    if (engine::JsonDeeperThan(text))
        throw std::runtime_error(std::string("not valid JSON: ") + engine::TooDeepReason);
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // e.what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ...", or
        // an out_of_range.406 for a number too large for any type.
        std::string what = e.what();
        auto p = what.find("] ");
        throw std::runtime_error("not valid JSON: " + (p == std::string::npos ? what : what.substr(p + 2)));
    }
    if (!doc.is_object()) throw std::runtime_error("the table is not a JSON object");
    return doc;
}

nlohmann::json::array_t* TableJson::List(nlohmann::json& doc) {
    auto it = doc.find("list");
    if (it == doc.end() || it->is_null()) return nullptr;
    if (!it->is_array()) throw std::runtime_error("\"list\" is not an array");
    return it->get_ptr<nlohmann::json::array_t*>();
}

nlohmann::json::object_t& TableJson::Object(nlohmann::json& value, const std::string& where) {
    if (!value.is_object()) throw std::runtime_error(where + " is not an object");
    return *value.get_ptr<nlohmann::json::object_t*>();
}

void TableJson::ReadInt(const nlohmann::json& value, std::int32_t& field, const std::string& where) {
    if (value.is_null()) return;
    // The parser stores non-negative integers as unsigned, and is_number_integer() is true for
    // those too, so this test comes first. 2147483648 fails the limit here and reaches the throw;
    // 1.0 is a float and ends there as well.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            field = static_cast<std::int32_t>(v);
            return;
        }
    } else if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
            field = static_cast<std::int32_t>(v);
            return;
        }
    }
    throw std::runtime_error(where + " is not a 32-bit integer");
}

void TableJson::ReadString(nlohmann::json& value, std::string& field, const std::string& where) {
    if (value.is_null()) return;
    if (!value.is_string()) throw std::runtime_error(where + " is not a string");
    // Leaves the document's string moved-from, so a cell can be read only once.
    field = std::move(*value.get_ptr<std::string*>());
}
