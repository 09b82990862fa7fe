// One shelf group: three positions side by side, each holding a stack of cells. The group's
// object on the shelf is named "X_Y"; its cells are its children.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <memory>
#include <vector>

class CellInfo;

class GroupInfo {
public:
    std::int32_t X = 0;  // first number of the object's name "X_Y"
    std::int32_t Y = 0;  // second number
    engine::Handle<engine::Node> GroupObject;
    std::int32_t Index = 0;  // number from 0 in the order of the shelf's groups

    // The cells of `cells` (a board list) still on the shelf at this position: active, in no
    // box slot and on no table slot, in board list order. (The name is the game's own: it
    // returns the cells.) Defined in CellInfo.cpp, beside the cells' fields it reads.
    std::vector<CellInfo*> GetRemainLayerCount(const std::vector<std::unique_ptr<CellInfo>>& cells,
                                               std::int32_t groupIndex) const;
};
