/*
 * Turns the level JSON into rows and a layer count. Parse fills a table and leaves the counting to
 * Init, which adds to the LayerCount already there, so it must run after Parse and just once.
 */
#include "game/tables/LevelTable.h"

#include "game/tables/TableJson.h"

#include <algorithm>

void LevelTable::Init() {
    // Separators plus one: "a|b|c" adds 3, and a row with an empty layer string still adds 1.
    for (const auto& row : list)
        LayerCount += static_cast<std::int32_t>(std::count(row.layer.begin(), row.layer.end(), '|') + 1);
}

LevelTable LevelTable::Parse(std::string_view json) {
    nlohmann::json doc = TableJson::ParseObject(json);
    LevelTable table;
    if (auto it = doc.find("LayerCount"); it != doc.end())
        TableJson::ReadInt(*it, table.LayerCount, "LayerCount");
    if (auto* rows = TableJson::List(doc)) {
        table.list.reserve(rows->size());
        for (std::size_t i = 0; i < rows->size(); ++i) {
            const std::string where = "list[" + std::to_string(i) + "]";
            LevelInfo info;
            for (auto& [key, value] : TableJson::Object((*rows)[i], where)) {
                if (key == "layer")
                    TableJson::ReadString(value, info.layer, where + ".layer");
                else if (key == "type")
                    TableJson::ReadString(value, info.type, where + ".type");
                else if (key == "group")
                    TableJson::ReadString(value, info.group, where + ".group");
            }
            // The strings were moved out of the local document, so the row now owns them.
            table.list.push_back(std::move(info));
        }
    }
    return table;
}
