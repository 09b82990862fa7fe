#include "game/puzzle/BoxAlert.h"

#include "game/puzzle/LookFields.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/rules/BoxRules.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float FadeRate = 5;  // glow strength per second while it comes or goes

float Approach(float from, float to, float step) {
    return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

BoxAlert::Level BoxAlert::LevelOf(std::span<const std::int32_t> slots, std::int32_t usable) {
    const auto n = std::min(static_cast<std::size_t>(std::max(usable, 0)), slots.size());
    if (n == 0) return Level::Calm;
    std::int32_t filled = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (slots[i] != BoxRules::Empty) ++filled;
    // Three alike side by side leave when the last of them lands: they do not crowd the box.
    if (BoxRules::FindTriple(slots) >= 0) filled -= 3;
    const std::int32_t free = static_cast<std::int32_t>(n) - filled;
    return free <= 0 ? Level::Full : free == 1 ? Level::OneLeft : Level::Calm;
}

void BoxAlert::Load(const nlohmann::json& j) {
    if (auto it = j.find("back"); it != j.end() && it->is_string()) BackPath = it->get<std::string>();
    if (auto it = j.find("shake"); it != j.end() && it->is_array()) {
        ShakePaths.clear();
        for (const auto& p : *it)
            if (p.is_string()) ShakePaths.push_back(p.get<std::string>());
    }
    GlowMargin = PositiveField(j, "glowMargin", GlowMargin);
    ShakeSeconds = PositiveField(j, "shakeSeconds", ShakeSeconds);
    ShakeAmplitude = PositiveField(j, "shakeAmplitude", ShakeAmplitude);
    ShakeFrequency = PositiveField(j, "shakeFrequency", ShakeFrequency);
}

void BoxAlert::Awake() {
    // A warning under the player's finger must never take the tap meant for a cell.
    std::vector<engine::Graphic*> graphics;
    GetNode()->GetComponentsInChildren(graphics, true);
    for (auto* g : graphics)
        g->RaycastTarget = false;
    _color = OneLeftColor;
    if (engine::Node* glow = GetNode()->Find(GlowPath)) glow->SetActive(false);
}

void BoxAlert::ReadBox(bool& busy) {
    busy = false;
    const MainLogicManager& core = MainLogicManager::Instance();
    for (const auto& slot : core.HeZiInfos)
        if (slot->CellInfo && (slot->IsFlying || slot->IsMove)) busy = true;
    // The board keeps the kind in each slot (no slot at all before a board is laid out).
    const Level level = LevelOf(core.GetBoard().BoxKinds(), core.HeZiCount());
    if (level == Level::Full && _level != Level::Full) _shakeOwed = true;
    if (level != Level::Full) _shakeOwed = false;
    _level = level;
}

void BoxAlert::FollowBack(engine::Node& glow) {
    engine::Node* node = GetNode();
    engine::Node* back = node->Find(BackPath);
    if (!back) return;
    // Wherever the layout puts the box, the glow sits behind it, a margin larger all round.
    const engine::Rect r = back->LocalRect();
    const engine::Vec2 centre = back->LocalToWorld({r.X + r.W / 2, r.Y + r.H / 2});
    const engine::Vec2 local = node->WorldToLocal(centre);
    glow.SetLocalPosition({local.X, local.Y, 0});
    const engine::Vec2 size = back->Size();
    const engine::Vec3 backScale = back->LossyScale(), ownScale = node->LossyScale();
    glow.SetSize({size.X * backScale.X / ownScale.X + 2 * GlowMargin,
                  size.Y * backScale.Y / ownScale.Y + 2 * GlowMargin});
}

void BoxAlert::Update(float dt) {
    bool busy = false;
    ReadBox(busy);
    StepShake(dt, busy);

    // The glow comes in amber at one slot left, turns red when full, and pulses: slowly while
    // there is still room, quickly once there is none.
    const bool on = _level != Level::Calm;
    _strength = Approach(_strength, on ? 1.f : 0.f, FadeRate * dt);
    if (on) {
        const engine::Color target = _level == Level::Full ? FullColor : OneLeftColor;
        const float k = std::min(1.f, FadeRate * dt);
        _color = {_color.R + (target.R - _color.R) * k, _color.G + (target.G - _color.G) * k,
                  _color.B + (target.B - _color.B) * k, 1};
        _pulse += dt;
    } else if (_strength <= 0) {
        _pulse = 0;
    }
    engine::Node* glow = GetNode()->Find(GlowPath);
    if (!glow) return;
    glow->SetActive(_strength > 0);
    // A hidden glow is neither placed nor coloured: a calm box costs only the look at its slots.
    if (_strength <= 0) return;
    FollowBack(*glow);
    if (auto* g = glow->GetComponent<engine::Graphic>()) {
        const float hz = _level == Level::Full ? 2.2f : 1.2f;
        const float wave = 0.5f + 0.5f * std::sin(2 * std::numbers::pi_v<float> * hz * _pulse);
        engine::Color c = _color;
        c.A = _strength * (0.55f + 0.45f * wave);
        g->SetColor(c);
    }
}

void BoxAlert::StartShake() {
    _shaken.clear();
    for (const auto& path : ShakePaths)
        if (engine::Node* n = GetNode()->Find(path))
            _shaken.push_back({engine::Handle<engine::Node>(n), n->AnchoredPosition(), n->LocalPosition()});
    _shakeTime = 0;
    _shakeOwed = false;
}

void BoxAlert::StepShake(float dt, bool busy) {
    if (busy) {
        // A cell sets off: the box must be where the flight expects it, now.
        StopShake();
        return;
    }
    if (_shakeOwed && !IsShaking()) StartShake();
    if (!IsShaking()) return;
    _shakeTime += dt;
    if (_shakeTime >= ShakeSeconds) {
        StopShake();
        return;
    }
    // A swing that dies away: fast at first, settling to nothing at the end.
    const float fade = 1 - _shakeTime / ShakeSeconds;
    const float offset =
        ShakeAmplitude * fade * fade * std::sin(2 * std::numbers::pi_v<float> * ShakeFrequency * _shakeTime);
    for (auto& s : _shaken) {
        engine::Node* n = s.Node.Get();
        if (!n) continue;
        // Someone else placed the node meanwhile (a new layout): that is its rest from now on.
        if (!(n->LocalPosition() == s.LastSet)) s.Rest = n->AnchoredPosition();
        n->SetAnchoredPosition({s.Rest.X + offset, s.Rest.Y});
        s.LastSet = n->LocalPosition();
    }
}

void BoxAlert::StopShake() {
    for (auto& s : _shaken) {
        engine::Node* n = s.Node.Get();
        // Back to its rest, unless someone else has placed it since.
        if (n && n->LocalPosition() == s.LastSet) n->SetAnchoredPosition(s.Rest);
    }
    _shaken.clear();
    _shakeTime = -1;
}

void BoxAlert::OnDisable() {
    StopShake();
}

void BoxAlert::OnDestroy() {
    StopShake();
}
