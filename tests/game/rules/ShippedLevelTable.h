// The shipped level table (content/tables/level.json) as level set-up reads it: the rows and the
// board's layer count.
#pragma once

#include "game/rules/LevelInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ShippedLevelTable {
    std::vector<LevelInfo> rows;
    std::int32_t layerCount = 0;

    static ShippedLevelTable Load() {
        std::ifstream in(std::string(SHELFMATCH_SOURCE_DIR) + "/content/tables/level.json");
        std::stringstream text;
        text << in.rdbuf();
        const auto doc = nlohmann::json::parse(text.str());
        ShippedLevelTable table;
        for (const auto& row : doc.at("list"))
            table.rows.push_back({row.at("layer").get<std::string>(), row.at("type").get<std::string>(),
                                  row.at("group").get<std::string>()});
        // As the table does on loading: an absent LayerCount is the sum of every row's layers.
        table.layerCount = doc.value("LayerCount", 0);
        for (const auto& row : table.rows)
            table.layerCount +=
                static_cast<std::int32_t>(std::count(row.layer.begin(), row.layer.end(), '|') + 1);
        return table;
    }
};
