/*
 * Turns a request record into ordered JSON: ToJson writes the base members first, then WriteOwn
 * lets the derived record append its own through the same Put overloads, which rename keys only.
 */
#include "game/net/C2SBase.h"

std::string C2SBase::WireKey(std::string_view fieldName) {
    std::string key(fieldName);
    for (char& c : key)
        if (c == '_') c = '-';
    return key;
}

nlohmann::ordered_json C2SBase::ToJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    Put(object, "ver_code", ver_code);
    Put(object, "squ_uuid", squ_uuid);
    WriteOwn(object);
    return object;
}

void C2SBase::Put(nlohmann::ordered_json& object, std::string_view fieldName, const std::string& value) {
    object[WireKey(fieldName)] = value;
}

void C2SBase::Put(nlohmann::ordered_json& object, std::string_view fieldName,
                  const std::optional<std::string>& value) {
    // An absent value still writes its key, as JSON null, so it isn't simply left out.
    if (value)
        object[WireKey(fieldName)] = *value;
    else
        object[WireKey(fieldName)] = nullptr;
}

void C2SBase::Put(nlohmann::ordered_json& object, std::string_view fieldName, int32_t value) {
    object[WireKey(fieldName)] = value;
}
