#include "game/puzzle/GroupInfo.h"

#include "game/puzzle/CellInfo.h"
#include "game/puzzle/MainLogicManager.h"

std::vector<CellInfo*> GroupInfo::GetRemainLayerCount(std::int32_t groupIndex) const {
    std::vector<CellInfo*> remain;
    for (const auto& owned : MainLogicManager::Instance().CellInfos) {
        CellInfo* c = owned.get();
        if (c->IsActive && !c->HeZiInfo && !c->ZhuoZiInfo && c->GroupInfo && c->GroupInfo->Index == Index &&
            c->GroupIndex == groupIndex)
            remain.push_back(c);
    }
    return remain;
}
