// One slot of the table, the holding area that the Remove tool fills. Its cells can be tapped
// back into the box; the table's cells always fill its slots from the first one.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"

#include <cstdint>

class CellInfo;

class ZhuoZiInfo {
public:
    static constexpr float Scale = 0.6f;     // a cell on the table, relative to its size on the shelf
    static constexpr float MoveSpeed = 100;  // world units per second

    std::int32_t Index = 0;  // number from 0
    engine::Handle<engine::Node> SlotObject;
    ::CellInfo* CellInfo = nullptr;  // the cell on the slot, resting or arriving
    bool IsRemove = false;           // the cell is moving onto this slot

    void Init() {}
    void InitLocalData();  // puts a restored cell onto the slot
    // The per-frame step; true on the frame the cell comes to rest on the slot (worth a save).
    bool update(float deltaTime);
    bool Move(float deltaTime);
    void Destroy();  // empties the slot
};
