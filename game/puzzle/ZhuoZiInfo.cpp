/*
 * Brings a cell to rest on a table slot: at once in InitLocalData for a restored cell, or over
 * several frames in Move while IsRemove is set. Both end with the cell scaled, parented to the
 * slot and at its position.
 */
#include "game/puzzle/ZhuoZiInfo.h"

#include "game/puzzle/CellInfo.h"

#include <algorithm>

namespace {
float ParentScaleX(engine::Node* node) {
    engine::Node* parent = node ? node->Parent() : nullptr;
    const float s = parent ? parent->LocalScale().X : 1.f;
    // Callers divide by this, so a zero scale becomes 1.
    return s != 0 ? s : 1.f;
}
float ParentScaleY(engine::Node* node) {
    engine::Node* parent = node ? node->Parent() : nullptr;
    const float s = parent ? parent->LocalScale().Y : 1.f;
    return s != 0 ? s : 1.f;
}
}  // namespace

void ZhuoZiInfo::InitLocalData() {
    if (!CellInfo || CellInfo->HeZiInfo) return;
    engine::Node* cell = CellInfo->Cell.Get();
    engine::Node* slot = SlotObject.Get();
    if (!cell || !slot) return;
    cell->SetWorldPosition(slot->WorldPosition());
    cell->SetLocalScale(Scale / ParentScaleY(cell));
    cell->SetParent(slot, true);
}

bool ZhuoZiInfo::update(float deltaTime) {
    return Move(deltaTime);
}

bool ZhuoZiInfo::Move(float deltaTime) {
    if (!CellInfo || !IsRemove) return false;
    engine::Node* cell = CellInfo->Cell.Get();
    engine::Node* slot = SlotObject.Get();
    if (!cell || !slot) {
        IsRemove = false;
        return false;
    }
    const engine::Vec3 target = slot->WorldPosition();
    const engine::Vec3 p = cell->WorldPosition();
    const float d = engine::Vec3::Distance(p, target);
    if (d < 0.001f) {
        IsRemove = false;
        cell->SetLocalScale(Scale / ParentScaleX(cell));
        cell->SetParent(slot, true);
        cell->SetWorldPosition(target);
        return true;
    }
    // The factor is capped at 1 so that a long frame cannot overshoot. With d 10 and deltaTime
    // 0.05 it is 0.5, half of the way left.
    cell->SetWorldPosition(p + (target - p) * std::min(1.f, deltaTime / d * MoveSpeed));
    return false;
}

void ZhuoZiInfo::Destroy() {
    CellInfo = nullptr;
}
