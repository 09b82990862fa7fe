#include "game/puzzle/HeZiInfo.h"

#include "engine/render/Graphic.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/ZhuoZiInfo.h"

#include <algorithm>

namespace {
float ScaleOf(float s) {
    return s != 0 ? s : 1.f;
}
constexpr float UncoveredDrop = 1.1547f;  // the 20-unit drop of an uncovered cell, in world units
}  // namespace

void HeZiInfo::Init() {
    engine::Node* slot = HeZiObject.Get();
    _toHeZiPostion = (slot ? slot->WorldPosition() : engine::Vec3{}) + engine::Vec3{0.15f, 4, 0};
}

void HeZiInfo::InitLocalData() {
    if (!CellInfo) return;
    engine::Node* cell = CellInfo->Cell.Get();
    engine::Node* slot = HeZiObject.Get();
    if (!cell || !slot) return;
    cell->SetWorldPosition(_toHeZiPostion);
    engine::Node* parent = cell->Parent();
    cell->SetLocalScale(Scale / ScaleOf(parent ? parent->LocalScale().Y : 1.f));
    cell->SetParent(slot, true);
}

void HeZiInfo::Fly(float deltaTime) {
    if (!CellInfo || !IsFlying) return;
    engine::Node* cell = CellInfo->Cell.Get();
    if (!cell) return;
    if (auto* canvas = CellInfo->CellCanvas.Get()) canvas->SortingOrder = FlyOrder;
    engine::Vec3 target;
    if (IsToHeZi) {
        target = _toHeZiPostion;
    } else if (CellInfo->IsInZhuoZi && CellInfo->ZhuoZiInfo && CellInfo->ZhuoZiInfo->SlotObject) {
        target = CellInfo->ZhuoZiInfo->SlotObject->WorldPosition();
    } else {
        target = CellInfo->SourcePos + engine::Vec3{0, -UncoveredDrop, 0};
    }
    const engine::Vec3 p = cell->WorldPosition();
    const float d = engine::Vec3::Distance(p, target);
    if (d < ArriveDistance) {
        cell->SetWorldPosition(target);
        if (IsToHeZi)
            EndFlightIn();
        else
            EndFlightOut();
        return;
    }
    cell->SetWorldPosition(p + (target - p) * std::min(1.f, std::max(0.f, deltaTime / d * FlySpeed)));
}

void HeZiInfo::EndFlightIn() {
    ::CellInfo* cellInfo = CellInfo;
    engine::Node* cell = cellInfo->Cell.Get();
    if (auto* canvas = cellInfo->CellCanvas.Get()) canvas->SortingOrder = 400 - cellInfo->Layer;
    IsFlying = false;
    engine::Node* parent = cell->Parent();
    cell->SetLocalScale(Scale / ScaleOf(parent ? parent->LocalScale().X : 1.f));
    if (engine::Node* slot = HeZiObject.Get()) cell->SetParent(slot, true);
    MainLogicManager::Instance().OnCellLanded(*this);
}

void HeZiInfo::EndFlightOut() {
    ::CellInfo* cellInfo = CellInfo;
    engine::Node* cell = cellInfo->Cell.Get();
    if (auto* canvas = cellInfo->CellCanvas.Get()) canvas->SortingOrder = 400 - cellInfo->Layer;
    IsFlying = false;
    engine::Node* group = cellInfo->GroupInfo ? cellInfo->GroupInfo->GroupObject.Get() : nullptr;
    if (group) cell->SetParent(group, true);
    if (cellInfo->IsInZhuoZi) {
        const float sx = ScaleOf(group ? group->LocalScale().X : 1.f);
        cell->SetLocalScale(ZhuoZiInfo::Scale / sx);
    } else {
        const auto& s = cellInfo->SourceScale;
        cell->SetLocalScale(engine::Vec3{s.X * ::CellInfo::MoveScale, s.Y * ::CellInfo::MoveScale,
                                         s.Z * ::CellInfo::MoveScale});
    }
    cellInfo->HeZiInfo = nullptr;
    // The cells under the returning cell's shelf spot are covered again. A cell that was under it
    // and has since gone on to the table is no longer in the stack: linking it back would grey it
    // out on the table, where nothing can ever uncover it, so the stack below is found anew.
    const bool belowLeftForTable = std::any_of(cellInfo->DownCellInfos.begin(), cellInfo->DownCellInfos.end(),
                                               [](const ::CellInfo* d) { return d->IsInZhuoZi; });
    if (belowLeftForTable) cellInfo->SetDownCellInfo(false);
    const auto downs = cellInfo->DownCellInfos;
    for (::CellInfo* d : downs) {
        d->SetDownCellInfo(true);
        d->SetUpDownCellInfoState(true);
    }
    CellInfo = nullptr;
    // Back on top of its stack: the stack shows its first four cells again.
    if (!cellInfo->IsInZhuoZi) MainLogicManager::Instance().SetShowLayer(cellInfo);
}

void HeZiInfo::Move(float deltaTime) {
    if (!CellInfo || !IsMove) return;
    engine::Node* cell = CellInfo->Cell.Get();
    if (!cell) {
        IsMove = false;
        return;
    }
    const engine::Vec3 p = cell->WorldPosition();
    const float d = engine::Vec3::Distance(p, _toHeZiPostion);
    if (d < ArriveDistance) {
        IsMove = false;
        cell->SetWorldPosition(_toHeZiPostion);
        return;
    }
    cell->SetWorldPosition(p + (_toHeZiPostion - p) * std::min(1.f, deltaTime / d * MoveSpeed));
}

void HeZiInfo::Remove() {
    if (CellInfo) CellInfo->Remove();
    CellInfo = nullptr;
    IsNull = true;
}

void HeZiInfo::Destroy() {
    CellInfo = nullptr;
    IsNull = true;
}
