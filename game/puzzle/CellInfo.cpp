/*
 * Gives a board cell its scene node and controls how that node looks and where its picture is
 * drawn. Init copies the template and records the shelf pose, from which RefreshSourcePos and
 * ShelfRestPos work out world positions again later. SetLook applies the settled state (tint,
 * drop, scale) to the node, while the flight and deal effects go through the image's DrawOffset
 * and DrawScale and leave the node's position alone. Scene objects are held by handles that can go
 * empty, so methods and tween callbacks test them before use.
 */
#include "game/puzzle/CellInfo.h"

#include "engine/log/Log.h"
#include "engine/render/Sprite.h"
#include "engine/time/FrameLoop.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/GraphicTweens.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/PuzzleHost.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {
constexpr engine::Color Uncovered{1, 1, 1, 1};
constexpr engine::Color Covered{0.4f, 0.4f, 0.4f, 1};
}  // namespace

void CellInfo::Init(engine::Node* cellTemplate, bool isShow) {
    if (!IsActive) return;
    engine::Node* group = GroupInfo ? GroupInfo->GroupObject.Get() : nullptr;
    if (!group || !cellTemplate) {
        engine::Log::Error("CellInfo.Init: cell " + std::to_string(Index) + " has no " +
                           (group ? "cell template" : "group object"));
        return;
    }
    engine::Node* node = engine::Node::Instantiate(*cellTemplate, group);
    if (!node) return;
    node->SetName("cell_" + std::to_string(Index));
    Cell = node;
    CellImage = node->GetComponent<engine::Image>();
    SetCellImage();
    CellCanvas = node->GetComponent<engine::Canvas>();
    // A smaller layer gets a higher order and so draws in front: layer 0 gets 400, layer 3 gets
    // 397.
    if (auto* canvas = CellCanvas.Get()) canvas->SortingOrder = 400 - Layer;
    const float sx = group->LocalScale().X;
    // Positions 0, 1, 2 give -105, 0, 105. Dividing by the group's scale cancels that scale: at
    // 0.5 the local x is -210, which still comes out as -105 beside the group.
    node->SetLocalPosition({static_cast<float>(GroupIndex * 105 - 105) / (sx != 0 ? sx : 1.f), 0, 0});
    node->SetLocalScale(engine::Vec3{1, 1, 1});
    // Recorded before any look is applied, so the source pose is the raised, covered one;
    // ShelfRestPos subtracts the drop from it.
    SourcePos = node->WorldPosition();
    SourceLocalPos = node->LocalPosition();
    SourceScale = node->LocalScale();
    node->SetActive(isShow);
    // Both stack lists start empty here, so the links between cells have to be made after Init.
    UpCellInfos.clear();
    DownCellInfos.clear();
}

void CellInfo::RefreshSourcePos() {
    const engine::Node* group = GroupInfo ? GroupInfo->GroupObject.Get() : nullptr;
    if (!group || !IsActive) return;
    // Worked out from the recorded local position, not from the node, which may be in flight or in
    // a slot by now. Z keeps its old value.
    const engine::Vec2 p = group->LocalToWorld({SourceLocalPos.X, SourceLocalPos.Y});
    SourcePos = {p.X, p.Y, SourcePos.Z};
}

engine::Vec3 CellInfo::ShelfRestPos() const {
    const engine::Node* group = GroupInfo ? GroupInfo->GroupObject.Get() : nullptr;
    if (!group) return SourcePos + engine::Vec3{0, -1.1547f, 0};
    const engine::Vec2 p = group->LocalToWorld({SourceLocalPos.X, SourceLocalPos.Y - MoveDistance});
    return {p.X, p.Y, SourcePos.Z};
}

void CellInfo::SetCellImage() {
    auto* image = CellImage.Get();
    if (!image) return;
    const std::string path = "Atlas/Cells/cell_" + std::to_string(CellId);
    auto sprite = engine::Sprite::Load(path);
    if (!sprite) engine::Log::Error("CellInfo: no picture at \"" + path + "\"");
    image->SetSprite(std::move(sprite));
    image->SetNativeSize();
}

void CellInfo::CellAddListener(PuzzleHost& host, std::function<void()> onTap) {
    engine::Node* node = Cell.Get();
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    if (!button) return;
    // Wiring the same cell again replaces the earlier handler, so one tap does not run two.
    button->RemoveAllListeners();
    // The listener can outlive this object, so it holds a weak reference to the flag and tests it
    // before calling onTap.
    std::weak_ptr<bool> alive = _alive;
    host.AddListener(
        button,
        [alive, onTap = std::move(onTap)] {
            if (auto a = alive.lock(); a && *a && onTap) onTap();
        },
        false, "Click_Goods");
}

bool CellInfo::IsUncovered() const {
    if (HeZiInfo) return true;
    // A cell above stops covering once it is gone or has a box slot, even while it is still in
    // this list.
    for (const CellInfo* up : UpCellInfos)
        if (up->IsActive && !up->HeZiInfo) return false;
    return true;
}

void CellInfo::SetUpDownCellInfoState(bool isPlayTween) {
    if (!IsActive) return;
    SetLook(IsUncovered(), isPlayTween);
}

void CellInfo::SetLook(bool uncovered, bool isPlayTween) {
    if (!IsActive) return;
    auto* image = CellImage.Get();
    if (!image) {
        engine::Log::Error("CellImage is null !");
        return;
    }
    // A brightening still running would go on writing the colour over the one set next.
    _brighten.Kill();
    image->SetColor(uncovered ? Uncovered : Covered);
    engine::Node* node = Cell.Get();
    // The drop and scale place a cell in its stack; a cell resting in a box or table slot keeps
    // the place and size the slot gave it.
    if (!node || HeZiInfo || ZhuoZiInfo) return;
    const float y = uncovered ? -MoveDistance : 0.f;
    const float scale = MoveScale;  // covered cells keep scale 1 too
    if (isPlayTween) {
        engine::Tweens::LocalMoveY(node, y, 0.1f);
        engine::Tweens::Scale(node, scale, 0.1f);
    } else {
        const auto p = node->LocalPosition();
        node->SetLocalPosition({p.X, y, p.Z});
        node->SetLocalScale(scale);
    }
}

void CellInfo::Nudge() {
    engine::Node* node = Cell.Get();
    if (!node) return;
    engine::Handle<engine::Node> handle(node);
    _nudge.Kill();  // a second tap starts the swing again (other tweens of the cell run on)
    // The value is three half swings under a shrinking factor: about 5 degrees at t = 1/6, -3 at
    // 1/2 and 1 at 5/6. Time runs linearly so that this curve is not bent a second time.
    _nudge = engine::Tweens::Value(0.f, 1.f, NudgeSeconds,
                                   [handle](float t) {
                                       // A damped swing that is back at exactly zero at the end.
                                       if (handle)
                                           handle->SetLocalRotationZ(
                                               NudgeDegrees * std::sin(t * 3.f * std::numbers::pi_v<float>) *
                                               (1.f - t));
                                   })
                 .SetEase(engine::Ease::Linear)
                 .SetTarget(node)
                 .OnComplete([handle] {
                     if (handle) handle->SetLocalRotationZ(0);
                 });
}

// Progress comes from the distance the node still has to go, not from a clock, so this is called
// again as the node moves. The first call records the start and length. Call EndFlightLook before
// another flight in the same direction, or the old start and length stay in use.
void CellInfo::DrawInFlight(bool into, engine::Vec3 to, float endScale) {
    engine::Node* node = Cell.Get();
    engine::Image* image = CellImage.Get();
    if (!node || !image) return;
    const engine::Vec3 at = node->WorldPosition();
    const float left = engine::Vec3::Distance(at, to);
    if (_flight.Length <= 0 || _flight.Into != into) {
        // A zero length must not be stored: it means "no flight" and would be a divisor below.
        if (left <= 0) return;
        _deal.Kill();  // tapped while still falling into place
        _flight = {at, left, into};
    }
    // With length 10 and 5 left, t is 0.5, e is 0.75 and hop about 0.71; an endScale of 0.8 then
    // draws the cell at about 0.85 * 1.057 = 0.90. The clamp covers a target that has moved
    // farther away.
    const float t = std::clamp(1.f - left / _flight.Length, 0.f, 1.f);
    const float e = engine::Evaluate(engine::Ease::OutQuad, t);
    const float hop = std::sin(e * std::numbers::pi_v<float>);
    const float lift = std::min(FlightLift * _flight.Length, FlightMaxLift * engine::FrameLoop::RootScale);
    const engine::Vec3 drawn = _flight.From + (to - _flight.From) * e + engine::Vec3{0, lift * hop, 0};
    // The offset is relative to the node, so the wanted world point is converted into the node's
    // own space.
    image->DrawOffset = node->WorldToLocal({drawn.X, drawn.Y});
    image->DrawScale = (1 + (endScale - 1) * e) * (1 + FlightPop * hop);
}

void CellInfo::EndFlightLook() {
    _flight = {};
    if (engine::Image* image = CellImage.Get()) {
        image->DrawOffset = {0, 0};
        image->DrawScale = 1;
    }
}

void CellInfo::Brighten() {
    engine::Image* image = CellImage.Get();
    if (!image || !IsActive) return;
    _brighten.Kill();
    _brighten =
        engine::GraphicTweens::ToColor(image, Uncovered, BrightenSeconds).SetEase(engine::Ease::OutQuad);
}

void CellInfo::DealIn(float delay) {
    engine::Image* image = CellImage.Get();
    engine::Node* node = Cell.Get();
    if (!image || !node) return;
    const float drop = DealDrop;
    // Hides the cell at once, so it does not show in its place during the delay.
    image->DrawScale = 0;
    engine::Handle<engine::Image> handle(image);
    _deal.Kill();
    _deal = engine::Tweens::Value(
                0.f, 1.f, DealSeconds,
                [handle, drop](float t) {
                    if (!handle) return;
                    // OutBack grows slightly past full size before settling. The fall eases
                    // separately: half way through, the offset is 70 * 0.25 = 17.5.
                    const float grow = engine::Evaluate(engine::Ease::OutBack, t);
                    handle->DrawScale = grow;
                    handle->DrawOffset = {0, drop * (1 - engine::Evaluate(engine::Ease::OutQuad, t))};
                })
                .SetDelay(delay)
                .SetEase(engine::Ease::Linear)
                .SetTarget(node)
                .OnComplete([handle] {
                    if (!handle) return;
                    handle->DrawScale = 1;
                    handle->DrawOffset = {0, 0};
                });
}

// Clears the cell's own slot pointers but not the slots' side. The object and its stack links
// stay, and IsActive = false is what lets a cell beneath count as uncovered.
void CellInfo::Remove() {
    ZhuoZiInfo = nullptr;
    HeZiInfo = nullptr;
    IsActive = false;
    if (auto* node = Cell.Get()) node->Destroy();
    Cell.Reset();
}

// Unlike Remove, this also drops the group and the stack links, and leaves IsActive as it was.
void CellInfo::Destroy() {
    GroupInfo = nullptr;
    ZhuoZiInfo = nullptr;
    HeZiInfo = nullptr;
    UpCellInfos.clear();
    DownCellInfos.clear();
    if (auto* node = Cell.Get()) node->Destroy();
    Cell.Reset();
}

// ---- the group's view of its cells (GroupInfo.h): the cells point to their group

std::vector<CellInfo*> GroupInfo::GetRemainLayerCount(const std::vector<std::unique_ptr<CellInfo>>& cells,
                                                      std::int32_t groupIndex) const {
    // Returns the cells themselves, in the order of `cells`: those still on the shelf at this
    // position, with groups matched by Index. The pointers are borrowed and last as long as their
    // owners in `cells`.
    std::vector<CellInfo*> remain;
    for (const auto& owned : cells) {
        CellInfo* c = owned.get();
        if (c->IsActive && !c->HeZiInfo && !c->ZhuoZiInfo && c->GroupInfo && c->GroupInfo->Index == Index &&
            c->GroupIndex == groupIndex)
            remain.push_back(c);
    }
    return remain;
}
