// The level table: the rows that together make the board of level stage 3, read from the
// "level" entry of the packed tables resource. Init() counts the board's layers.
#pragma once

#include "game/rules/LevelInfo.h"
#include "game/tables/TableBase.h"

#include <cstdint>
#include <string_view>
#include <vector>

class LevelTable : public TableBase {
public:
    std::vector<LevelInfo> list;  // rows in table order
    std::int32_t LayerCount = 0;  // layers of the whole board; absent in the JSON = 0, then Init() adds

    // Adds the number of "|"-separated layer entries of every row to LayerCount.
    void Init() override;

    // Reads the JSON text of the "level" entry: {"list": [{"layer", "type", "group"}...],
    // "LayerCount": n}. Unknown keys are ignored, missing ones keep their defaults.
    // Throws std::runtime_error naming what is wrong (not JSON, a key of the wrong type).
    static LevelTable Parse(std::string_view json);
};
