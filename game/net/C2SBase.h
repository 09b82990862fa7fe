// The members every request body carries (version code, player identity) and how a request
// record is written for the wire. Records name their fields as the service documents them; the
// wire key is the field name with "_" turned into "-" ("ver_code" goes out as "ver-code").
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class C2SBase {
public:
    virtual ~C2SBase() = default;

    std::string ver_code;                 // "ver-code": the host's version code, asked per request
    std::optional<std::string> squ_uuid;  // "squ-uuid": UserData.UUId; null while absent

    // One flat JSON object: the two base members, then the record's own, by wire key. Only keys
    // are renamed: a value keeps every "_" it has (an e-mail like a_b@x.com, an identity).
    nlohmann::ordered_json ToJson() const;

    // "ver_code" -> "ver-code".
    static std::string WireKey(std::string_view fieldName);

protected:
    virtual void WriteOwn(nlohmann::ordered_json& object) const { (void)object; }

    static void Put(nlohmann::ordered_json& object, std::string_view fieldName, const std::string& value);
    static void Put(nlohmann::ordered_json& object, std::string_view fieldName,
                    const std::optional<std::string>& value);
    static void Put(nlohmann::ordered_json& object, std::string_view fieldName, int32_t value);
};
