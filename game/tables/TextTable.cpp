/*
 * Turns the JSON rows into TextInfo objects and looks them up by id. Parse fills a local table, so
 * an exception partway leaves no half-read table behind.
 */
#include "game/tables/TextTable.h"

#include "game/tables/TableJson.h"

const TextInfo* TextTable::Find(int id) const {
    for (const auto& row : list)
        if (row.Index == id) return &row;
    return nullptr;
}

std::string TextTable::GetTextById(int id) const {
    const TextInfo* row = Find(id);
    return row ? row->Text() : std::to_string(id);
}

TextTable TextTable::Parse(std::string_view json) {
    nlohmann::json doc = TableJson::ParseObject(json);
    TextTable table;
    if (auto* rows = TableJson::List(doc)) {
        table.list.reserve(rows->size());
        for (std::size_t i = 0; i < rows->size(); ++i) {
            // Error messages carry this position, for example "list[3].hi".
            const std::string where = "list[" + std::to_string(i) + "]";
            TextInfo info;
            // Keys may come in any order; one that is neither "Index" nor a column name is passed
            // over.
            for (auto& [key, value] : TableJson::Object((*rows)[i], where)) {
                if (key == "Index")
                    TableJson::ReadInt(value, info.Index, where + ".Index");
                else if (auto column = TextInfo::Column(key))
                    TableJson::ReadString(value, info.*column, where + "." + key);
            }
            table.list.push_back(std::move(info));
        }
    }
    return table;
}
