/*
 * Moves the one cell a box slot holds: a flight in or out, a slide from a neighbouring slot, or
 * direct placement when a board is restored. Init fixes the world-space landing point that
 * restoring, flying in and sliding aim at, so it runs before them and again whenever the slot's
 * place changes. Fly settles scale, parent and drawing order itself on arrival, then reports the
 * ending so that MainLogicManager can update the board. Fly and Move obey separate flags and may
 * both act on the same cell in one frame.
 */
#include "game/puzzle/HeZiInfo.h"

#include "engine/render/Graphic.h"
#include "engine/time/FrameLoop.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/ZhuoZiInfo.h"

#include <algorithm>

namespace {
// Guards the divisions below: a parent scale of 0 counts as 1, so 0.9 / 0 gives 0.9 instead of
// infinity.
float ScaleOf(float s) {
    return s != 0 ? s : 1.f;
}
// The landing point sits this far from the slot's origin, in world units on a box at scale 1
// (the middle of the slot's well); a box drawn smaller or larger moves it in step.
constexpr engine::Vec3 LandingOffset{0.15f, 4, 0};
}  // namespace

void HeZiInfo::Init() {
    engine::Node* slot = HeZiObject.Get();
    if (!slot) {
        _toHeZiPostion = LandingOffset;
        return;
    }
    const engine::Node* box = slot->Parent();
    // Dividing by the root's scale leaves the box's own share. A box drawn at half size gives 0.5,
    // and the offset becomes (0.075, 2, 0).
    const float scale = box ? box->LossyScale().Y / engine::FrameLoop::RootScale : 1.f;
    _toHeZiPostion = slot->WorldPosition() + LandingOffset * scale;
}

void HeZiInfo::InitLocalData() {
    if (!CellInfo) return;
    engine::Node* cell = CellInfo->Cell.Get();
    engine::Node* slot = HeZiObject.Get();
    if (!cell || !slot) return;
    cell->SetWorldPosition(_toHeZiPostion);
    engine::Node* parent = cell->Parent();
    // The division cancels the local scale of the parent the cell has now: under a parent at 0.5
    // it gets 0.9 / 0.5 = 1.8. It therefore comes before the change of parent.
    cell->SetLocalScale(Scale / ScaleOf(parent ? parent->LocalScale().Y : 1.f));
    cell->SetParent(slot, true);
}

HeZiInfo::FlightEnd HeZiInfo::Fly(float deltaTime) {
    if (!CellInfo || !IsFlying) return FlightEnd::None;
    engine::Node* cell = CellInfo->Cell.Get();
    if (!cell) return FlightEnd::None;
    // Above the resting orders, which are 400 minus the layer, so a flying cell is drawn over
    // cells at rest.
    if (auto* canvas = CellInfo->CellCanvas.Get()) canvas->SortingOrder = FlyOrder;
    engine::Vec3 target;
    // The target is chosen afresh on each step, so a flight still meets its slot after the board
    // has been laid out again.
    if (IsToHeZi) {
        target = _toHeZiPostion;
    } else if (CellInfo->IsInZhuoZi && CellInfo->ZhuoZiInfo && CellInfo->ZhuoZiInfo->SlotObject) {
        target = CellInfo->ZhuoZiInfo->SlotObject->WorldPosition();
    } else {
        target = CellInfo->ShelfRestPos();
    }
    const engine::Vec3 p = cell->WorldPosition();
    const float d = engine::Vec3::Distance(p, target);
    // Snapping to the target ends the flight exactly on the spot, and leaving here keeps the
    // division by d below away from zero.
    if (d < ArriveDistance) {
        cell->SetWorldPosition(target);
        if (IsToHeZi) {
            EndFlightIn();
            return FlightEnd::Landed;
        }
        EndFlightOut();
        return FlightEnd::Returned;
    }
    // The step is a fraction of the remaining way. 0.02 s at 300 units per second is 6 units: with
    // 60 left that is 0.1 of the way, with 3 left it would be 2 and is cut to 1, so the cell can't
    // overshoot.
    cell->SetWorldPosition(p + (target - p) * std::min(1.f, std::max(0.f, deltaTime / d * FlySpeed)));
    CellInfo->DrawInFlight(IsToHeZi, target, ArrivalScale());
    return FlightEnd::None;
}

float HeZiInfo::ArrivalScale() const {
    // The size the cell takes where it arrives, against the size it has in the air.
    const engine::Node* cell = CellInfo->Cell.Get();
    const float now = cell ? cell->LossyScale().X : 0;
    // A cell without a node or with no positive size has no usable ratio; 1 means no change of
    // size.
    if (now <= 0) return 1;
    if (IsToHeZi) {
        const engine::Node* parent = cell->Parent();
        return Scale / ScaleOf(parent ? parent->LocalScale().X : 1.f) *
               (parent ? parent->LossyScale().X : 1.f) / now;
    }
    const engine::Node* group = CellInfo->GroupInfo ? CellInfo->GroupInfo->GroupObject.Get() : nullptr;
    if (!group) return 1;
    // The same two end sizes that EndFlightOut sets, so the cell doesn't jump in size when the
    // flight ends.
    const float local = CellInfo->IsInZhuoZi ? ZhuoZiInfo::Scale / ScaleOf(group->LocalScale().X)
                                             : CellInfo->SourceScale.X * ::CellInfo::MoveScale;
    return local * group->LossyScale().X / now;
}

void HeZiInfo::EndFlightIn() {
    ::CellInfo* cellInfo = CellInfo;
    engine::Node* cell = cellInfo->Cell.Get();
    if (auto* canvas = cellInfo->CellCanvas.Get()) canvas->SortingOrder = 400 - cellInfo->Layer;
    IsFlying = false;
    cellInfo->EndFlightLook();
    engine::Node* parent = cell->Parent();
    cell->SetLocalScale(Scale / ScaleOf(parent ? parent->LocalScale().X : 1.f));
    if (engine::Node* slot = HeZiObject.Get()) cell->SetParent(slot, true);
}

void HeZiInfo::EndFlightOut() {
    ::CellInfo* cellInfo = CellInfo;
    engine::Node* cell = cellInfo->Cell.Get();
    if (auto* canvas = cellInfo->CellCanvas.Get()) canvas->SortingOrder = 400 - cellInfo->Layer;
    IsFlying = false;
    cellInfo->EndFlightLook();
    engine::Node* group = cellInfo->GroupInfo ? cellInfo->GroupInfo->GroupObject.Get() : nullptr;
    // Unlike the flight in, the parent changes first: the local scales set below are meant
    // relative to the group.
    if (group) cell->SetParent(group, true);
    if (cellInfo->IsInZhuoZi) {
        const float sx = ScaleOf(group ? group->LocalScale().X : 1.f);
        cell->SetLocalScale(ZhuoZiInfo::Scale / sx);
    } else {
        const auto& s = cellInfo->SourceScale;
        cell->SetLocalScale(engine::Vec3{s.X * ::CellInfo::MoveScale, s.Y * ::CellInfo::MoveScale,
                                         s.Z * ::CellInfo::MoveScale});
    }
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
    // The same capped step as in Fly, at half the speed.
    cell->SetWorldPosition(p + (_toHeZiPostion - p) * std::min(1.f, deltaTime / d * MoveSpeed));
}

void HeZiInfo::Remove() {
    // The cell is told to leave before the slot forgets it, since the pointer is the slot's only
    // way to reach it.
    if (CellInfo) CellInfo->Remove();
    CellInfo = nullptr;
    IsNull = true;
}

void HeZiInfo::Destroy() {
    CellInfo = nullptr;
    IsNull = true;
}
