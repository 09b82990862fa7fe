#include "game/tables/TextInfo.h"

#include <array>

namespace {
struct ColumnDef {
    std::string_view Name;
    TextInfo::ColumnPtr Field;
};
// Table order of the language columns.
constexpr std::array<ColumnDef, TextInfo::ColumnCount> Columns{{
    {"zh", &TextInfo::zh},
    {"en", &TextInfo::en},
    {"ja", &TextInfo::ja},
    {"pt", &TextInfo::pt},
    {"ko", &TextInfo::ko},
    {"de", &TextInfo::de},
    {"fr", &TextInfo::fr},
    {"id", &TextInfo::id},
    {"ru", &TextInfo::ru},
    {"bn", &TextInfo::bn},
    {"ne", &TextInfo::ne},
    {"ar", &TextInfo::ar},
    {"ur", &TextInfo::ur},
    {"es", &TextInfo::es},
    {"hi", &TextInfo::hi},
    {"fil", &TextInfo::fil},
}};
// Derived from Columns at compile time, so names and columns can't drift apart in order.
constexpr std::array<std::string_view, TextInfo::ColumnCount> Names = [] {
    std::array<std::string_view, TextInfo::ColumnCount> n{};
    for (std::size_t i = 0; i < Columns.size(); ++i)
        n[i] = Columns[i].Name;
    return n;
}();
}  // namespace

TextInfo::ColumnPtr TextInfo::Column(std::string_view code) {
    for (const auto& c : Columns)
        if (c.Name == code) return c.Field;
    return nullptr;
}

const std::string_view* TextInfo::ColumnNames() {
    return Names.data();
}

const std::string& TextInfo::TextFor(std::string_view language) const {
    // Every code but Chinese picks its own column; Chinese, no language and any code the
    // table lacks read the Chinese column.
    ColumnPtr column = Column(language);
    // With code "xx" the zh cell is read, and if that is empty the en cell.
    const std::string& chosen = this->*(column ? column : &TextInfo::zh);
    return chosen.empty() ? en : chosen;
}
