#include "game/puzzle/VanishEffect.h"

#include "game/puzzle/LookFields.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/time/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshGraphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The ring starts as a thin band round the swollen goods (never a filled disc) and thins as it
// widens.
constexpr float RingStartRadius = 30;  // UI units
constexpr float RingStartWidth = 10;   // UI units
constexpr float RingEndWidth = 2;
constexpr int RingSegments = 48;
constexpr float SparkleStartScale = 0.3f;
constexpr float SparkleEndScale = 0.2f;
constexpr float SparkleSeconds = 0.42f;

float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

engine::Vec3 Lerp(engine::Vec3 a, engine::Vec3 b, float t) {
    return a + (b - a) * t;
}

void SetAlpha(engine::Node* node, float alpha) {
    if (auto* g = node ? node->GetComponent<engine::Graphic>() : nullptr) g->SetAlpha(alpha);
}

// The cell resting in the slot that the copy was made under: the first other child of the slot
// that shows a picture.
engine::Node* CellBeside(const engine::Node& self) {
    engine::Node* slot = self.Parent();
    if (!slot) return nullptr;
    for (const auto& child : slot->Children()) {
        if (child.get() == &self || child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (child->GetComponent<VanishEffect>()) continue;
        auto* image = child->GetComponent<engine::Image>();
        if (image && image->GetSprite()) return child.get();
    }
    return nullptr;
}

}  // namespace

void VanishEffect::Load(const nlohmann::json& j) {
    GatherSeconds = PositiveField(j, "gatherSeconds", GatherSeconds);
    PopSeconds = PositiveField(j, "popSeconds", PopSeconds);
    Duration = PositiveField(j, "duration", Duration);
    RingRadius = PositiveField(j, "ringRadius", RingRadius);
    SparkleDistance = PositiveField(j, "sparkleDistance", SparkleDistance);
}

void VanishEffect::Awake() {
    engine::Node* node = GetNode();
    _bornAt = engine::Time::TimeSinceStart();
    // The vanish plays over the box and the shelves while the player keeps tapping: it must
    // never catch a touch, whatever the template says.
    std::vector<engine::Graphic*> graphics;
    node->GetComponentsInChildren(graphics, true);
    for (auto* g : graphics)
        g->RaycastTarget = false;

    // The box clears the cell in this same frame: the copy shows its picture from now on, at
    // the cell's size. Where it sits is taken in world space, since the box places the copy
    // after it woke.
    engine::Node* good = node->Find(GoodPath);
    engine::Node* cell = CellBeside(*node);
    auto* goodImage = good ? good->GetComponent<engine::Image>() : nullptr;
    if (goodImage && cell) {
        const auto* cellImage = cell->GetComponent<engine::Image>();
        goodImage->SetSprite(cellImage->GetSprite());
        goodImage->SetColor(cellImage->GetColor());
        good->SetSize(cell->Size());
        const engine::Vec3 slotScale = node->Parent()->LossyScale();
        const engine::Vec3 cellScale = cell->LossyScale();
        _goodScale = {cellScale.X / slotScale.X, cellScale.Y / slotScale.Y, 1};
        _goodFrom = cell->WorldPosition();  // world until Start turns it local
        _hasGood = true;
    } else if (good) {
        good->SetActive(false);
    }
    _meet = BurstWorld();
    Pose(0);
}

engine::Vec3 VanishEffect::BurstWorld() const {
    const engine::Node* burst = GetNode()->Find(BurstPath);
    return burst ? burst->WorldPosition() : GetNode()->WorldPosition();
}

void VanishEffect::Start() {
    engine::Node* node = GetNode();
    // The group: copies woken in the same instant under the slots of the same box.
    std::vector<VanishEffect*> group;
    const engine::Node* slot = node->Parent();
    const engine::Node* box = slot ? slot->Parent() : nullptr;
    if (box) {
        for (const auto& s : box->Children())
            for (const auto& child : s->Children())
                if (auto* fx = child->GetComponent<VanishEffect>();
                    fx && !child->IsDestroyed() && fx->_bornAt == _bornAt)
                    group.push_back(fx);
    }
    if (group.empty()) group.push_back(this);
    engine::Vec3 sum;
    for (auto* fx : group)
        sum = sum + fx->BurstWorld();
    _meet = sum * (1.f / static_cast<float>(group.size()));
    // Every copy walks the same list, so all agree on the one nearest the meeting point.
    const VanishEffect* nearest = group.front();
    for (auto* fx : group)
        if (engine::Vec3::Distance(fx->BurstWorld(), _meet) <
            engine::Vec3::Distance(nearest->BurstWorld(), _meet) - 1e-4f)
            nearest = fx;
    _leader = nearest == this;

    const engine::Vec2 meetLocal = node->WorldToLocal({_meet.X, _meet.Y});
    _goodTo = {meetLocal.X, meetLocal.Y, 0};
    if (_hasGood) {
        const engine::Vec2 from = node->WorldToLocal({_goodFrom.X, _goodFrom.Y});
        _goodFrom = {from.X, from.Y, 0};
    }
    _placed = true;
    if (engine::Node* burst = node->Find(BurstPath)) {
        if (_leader)
            burst->SetLocalPosition(_goodTo);
        else
            burst->SetActive(false);
    }
    Pose(_elapsed);
}

void VanishEffect::Update(float dt) {
    _elapsed += dt;
    Pose(_elapsed);
    if (_elapsed >= Duration && !GetNode()->IsDestroyed()) GetNode()->Destroy();
}

void VanishEffect::Pose(float t) {
    PoseGood(t);
    PoseBurst(t - BurstStart());
}

void VanishEffect::PoseGood(float t) {
    engine::Node* good = _hasGood ? GetNode()->Find(GoodPath) : nullptr;
    if (!good) return;
    // Before Start the copy has not been placed yet: the template puts the good on the cell.
    if (!_placed) {
        good->SetLocalScale(_goodScale);
        return;
    }
    const float pop = (t - GatherSeconds) / PopSeconds;
    good->SetActive(pop < 1);
    if (pop >= 1) return;
    float scale = 1, alpha = 1;
    if (t < GatherSeconds) {
        // Together, faster and faster, drawing in a little.
        const float u = Clamp01(t / GatherSeconds);
        good->SetLocalPosition(Lerp(_goodFrom, _goodTo, engine::Evaluate(engine::Ease::InQuad, u)));
        scale = 1 - 0.08f * u;
    } else if (pop < 0.45f) {
        good->SetLocalPosition(_goodTo);
        scale = 0.92f + 0.33f * engine::Evaluate(engine::Ease::OutQuad, pop / 0.45f);
    } else {
        // The swell snaps shut: a little more, then down to nothing as it fades.
        const float v = (pop - 0.45f) / 0.55f;
        good->SetLocalPosition(_goodTo);
        scale = std::max(0.f, 1.25f * (1 - engine::Evaluate(engine::Ease::InBack, v)));
        alpha = 1 - v * v;
    }
    good->SetLocalScale({_goodScale.X * scale, _goodScale.Y * scale, 1});
    SetAlpha(good, alpha);
}

void VanishEffect::PoseBurst(float b) {
    engine::Node* burst = GetNode()->Find(BurstPath);
    if (!burst || !_leader) return;
    // Until it goes off every part stays at its starting pose, unseen.
    const bool on = b >= 0;
    b = std::max(0.f, b);
    if (engine::Node* flash = GetNode()->Find(FlashPath)) {
        flash->SetActive(on);
        flash->SetLocalScale(0.25f + 0.85f * engine::Evaluate(engine::Ease::OutBack, Clamp01(b / 0.16f)));
        flash->SetLocalRotationZ(50 * b);
        SetAlpha(flash, 1 - Clamp01((b - 0.18f) / 0.2f));
    }
    if (engine::Node* glow = GetNode()->Find(GlowPath)) {
        glow->SetActive(on);
        glow->SetLocalScale(0.35f + 0.75f * engine::Evaluate(engine::Ease::OutQuad, Clamp01(b / 0.3f)));
        glow->SetLocalRotationZ(60 * b);
        SetAlpha(glow, 0.85f * (1 - Clamp01(b / 0.4f)));
    }
    if (engine::Node* ring = GetNode()->Find(RingPath))
        if (auto* mesh = ring->GetComponent<engine::MeshGraphic>()) {
            ring->SetActive(on);
            const float k = engine::Evaluate(engine::Ease::OutCubic, Clamp01(b / 0.45f));
            std::vector<engine::Vec2> positions;
            std::vector<int> indices;
            BuildRing(RingStartRadius + (RingRadius - RingStartRadius) * k,
                      RingStartWidth + (RingEndWidth - RingStartWidth) * k, RingSegments, positions, indices);
            mesh->SetMesh(std::move(positions), std::move(indices));
            mesh->SetAlpha(1 - k * k * k);  // bright while fast, fading as it slows
        }
    engine::Node* sparkles = GetNode()->Find(SparklesPath);
    if (!sparkles) return;
    const int count = static_cast<int>(sparkles->ChildCount());
    for (int i = 0; i < count; ++i) {
        engine::Node* s = sparkles->Child(static_cast<std::size_t>(i));
        // Evenly round the centre, every other one shorter, later and turning the other way, so
        // that the burst does not look stamped.
        const bool odd = i % 2 == 1;
        const float angle = std::numbers::pi_v<float> *
                            (0.5f + 2 * static_cast<float>(i) / static_cast<float>(std::max(count, 1)));
        const float distance = SparkleDistance * (odd ? 0.7f : 1.f);
        const float u = Clamp01((b - (odd ? 0.04f : 0.f)) / SparkleSeconds);
        s->SetActive(on);
        const float reach = distance * engine::Evaluate(engine::Ease::OutCubic, u);
        s->SetLocalPosition({std::cos(angle) * reach, std::sin(angle) * reach, 0});
        // Pops up to full size in the first third of its flight, then dwindles.
        const float grow = engine::Evaluate(engine::Ease::OutBack, std::min(1.f, u * 3));
        const float shrink = engine::Evaluate(engine::Ease::InQuad, std::max(0.f, u * 1.5f - 0.5f));
        s->SetLocalScale(SparkleStartScale + (1 - SparkleStartScale) * grow - (1 - SparkleEndScale) * shrink);
        s->SetLocalRotationZ((odd ? -240.f : 240.f) * u * SparkleSeconds);
        SetAlpha(s, 1 - Clamp01((u - 0.55f) / 0.45f));
    }
}

void VanishEffect::BuildRing(float outerRadius, float width, int segments,
                             std::vector<engine::Vec2>& positions, std::vector<int>& indices) {
    positions.clear();
    indices.clear();
    segments = std::max(segments, 3);
    const float inner = std::max(0.f, outerRadius - width);
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        positions.push_back({c * outerRadius, s * outerRadius});
        positions.push_back({c * inner, s * inner});
    }
    for (int i = 0; i < segments; ++i) {
        const int o0 = 2 * i, i0 = 2 * i + 1;
        const int o1 = 2 * ((i + 1) % segments), i1 = o1 + 1;
        indices.insert(indices.end(), {o0, o1, i0, i0, o1, i1});
    }
}
