// One text of the game in all sixteen languages, addressed by its id (Index).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TextInfo {
public:
    std::int32_t Index = 0;  // the text id
    std::string zh, en, ja, pt, ko, de, fr, id, ru, bn, ne, ar, ur, es, hi, fil;

    // The text in the language the table manager was told (TableManager::SetLanguage).
    // Defined with the language's owner (TableManager.cpp).
    const std::string& Text() const;

    // The text in `language`: one of the fifteen codes "id", "en", "ko", "bn", "ur", "es",
    // "ru", "fr", "ne", "de", "ar", "pt", "hi", "ja", "fil" picks its column; anything else
    // (also "zh" and "") picks "zh". An empty cell falls back to English, even when empty.
    const std::string& TextFor(std::string_view language) const;

    // The column of a language code as the table names it, or nullptr for an unknown code
    // ("zh" is known here). Used by the reader and by content checks.
    using ColumnPtr = std::string TextInfo::*;
    static ColumnPtr Column(std::string_view code);

    // The sixteen column names in table order: zh, en, ja, pt, ko, de, fr, id, ru, bn, ne,
    // ar, ur, es, hi, fil.
    static const std::string_view* ColumnNames();
    static constexpr int ColumnCount = 16;
};
