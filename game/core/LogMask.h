// What a log line may show of the codes that open a player's account: the player's identity, the
// device and install codes and the sign-codes appear only shortened, so that a shared log is no
// key to the balance; what the player typed (payee details) appears not at all.
#pragma once

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

// "3fa9c1…" becomes "3fa9…(32)": the first four characters and the length.
inline std::string Shortened(std::string_view code) {
    constexpr std::size_t Shown = 4;
    if (code.empty()) return std::string();
    std::string out(code.substr(0, code.size() > Shown * 2 ? Shown : code.size() / 2));
    return out + "…(" + std::to_string(code.size()) + ")";
}

// In a JSON object (and the objects inside it, as deep as `depth`), the string values under
// `shortened` keys are shortened and non-empty ones under `hidden` keys become "***".
template <class Json>
void MaskMembers(Json& object, std::initializer_list<const char*> shortened,
                 std::initializer_list<const char*> hidden, int depth = 3) {
    if (!object.is_object() || depth <= 0) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto& value = it.value();
        if (value.is_structured()) {
            MaskMembers(value, shortened, hidden, depth - 1);
            continue;
        }
        if (!value.is_string()) continue;
        auto named = [&](std::initializer_list<const char*> keys) {
            for (const char* key : keys)
                if (it.key() == key) return true;
            return false;
        };
        const std::string text = value.template get<std::string>();
        if (named(shortened))
            value = Shortened(text);
        else if (named(hidden) && !text.empty())
            value = "***";
    }
}

}  // namespace game
