// Splitting the "a_b" texts of the ranking and marquee lists.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class ListEntry {
public:
    // The first part (before the first "_") and the second (up to the next "_", if any);
    // nothing when the text has no "_".
    static std::optional<std::pair<std::string, std::string>> Split(std::string_view entry) {
        std::size_t cut = entry.find('_');
        if (cut == std::string_view::npos) return std::nullopt;
        std::string_view rest = entry.substr(cut + 1);
        return std::make_pair(std::string(entry.substr(0, cut)), std::string(rest.substr(0, rest.find('_'))));
    }

    // A whole 32-bit integer, optionally signed; nothing otherwise.
    static std::optional<int32_t> Integer(std::string_view text) {
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        int32_t value = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
        return value;
    }
};
