/*
 * Picks from a board list the cells still lying on one position of this group; groups are matched
 * by Index, not by address.
 */
#include "game/puzzle/GroupInfo.h"

#include "game/puzzle/CellInfo.h"

std::vector<CellInfo*> GroupInfo::GetRemainLayerCount(const std::vector<std::unique_ptr<CellInfo>>& cells,
                                                      std::int32_t groupIndex) const {
    std::vector<CellInfo*> remain;
    for (const auto& owned : cells) {
        CellInfo* c = owned.get();
        if (c->IsActive && !c->HeZiInfo && !c->ZhuoZiInfo && c->GroupInfo && c->GroupInfo->Index == Index &&
            c->GroupIndex == groupIndex)
            remain.push_back(c);
    }
    return remain;
}
