#include "game/puzzle/VanishEffect.h"

#include "engine/render/Graphic.h"
#include "engine/scene/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/MeshGraphic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float GlowStartScale = 0.3f;
constexpr float GlowStartAlpha = 0.9f;
constexpr float SparkleStartScale = 0.3f;
constexpr float SparkleEndScale = 0.2f;
// The ring starts as a filled white disc (width = radius): the flash. It opens as it widens.
constexpr float RingStartRadius = 24;  // UI units
constexpr float RingStartWidth = 24;   // UI units; the ring thins to RingEndWidth as it widens
constexpr float RingEndWidth = 3;
constexpr int RingSegments = 48;

}  // namespace

void VanishEffect::Load(const nlohmann::json& j) {
    // A zero, negative or broken number keeps the default: such a burst would vanish unseen.
    const auto positive = [&](const char* key, float fallback) {
        const float v = j.value(key, fallback);
        return std::isfinite(v) && v > 0 ? v : fallback;
    };
    Duration = positive("duration", Duration);
    RingRadius = positive("ringRadius", RingRadius);
    SparkleDistance = positive("sparkleDistance", SparkleDistance);
}

void VanishEffect::Awake() {
    engine::Node* node = GetNode();
    // The burst plays over the box and the shelves while the player keeps tapping: it must
    // never catch a touch, whatever the template says.
    std::vector<engine::Graphic*> graphics;
    node->GetComponentsInChildren(graphics, true);
    for (auto* g : graphics)
        g->RaycastTarget = false;

    // The first pose, drawn on the frame the triple vanishes, before the tweens run.
    if (engine::Node* glow = node->Find(GlowPath)) {
        glow->SetLocalScale(GlowStartScale);
        if (auto* image = glow->GetComponent<engine::Graphic>()) image->SetAlpha(GlowStartAlpha);
    }
    if (engine::Node* ring = node->Find(RingPath))
        if (auto* mesh = ring->GetComponent<engine::MeshGraphic>()) {
            std::vector<engine::Vec2> positions;
            std::vector<int> indices;
            BuildRing(RingStartRadius, RingStartWidth, RingSegments, positions, indices);
            mesh->SetMesh(std::move(positions), std::move(indices));
        }
    if (engine::Node* sparkles = node->Find(SparklesPath))
        for (const auto& s : sparkles->Children()) {
            s->SetLocalPosition({0, 0, 0});
            s->SetLocalScale(SparkleStartScale);
        }
}

void VanishEffect::Start() {
    PlayGlow();
    PlayRing();
    PlaySparkles();
}

void VanishEffect::Update(float dt) {
    _elapsed += dt;
    if (_elapsed >= Duration && !GetNode()->IsDestroyed()) GetNode()->Destroy();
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

void VanishEffect::PlayGlow() {
    engine::Node* glow = GetNode()->Find(GlowPath);
    if (!glow) return;
    // A quick swell that fades while it is still growing, turning a little.
    engine::Tweens::Scale(glow, 1.1f, 0.35f).SetEase(engine::Ease::OutQuad);
    engine::Tweens::RotateZ(glow, 45, Duration).SetEase(engine::Ease::Linear);
    if (auto* image = glow->GetComponent<engine::Graphic>())
        engine::GraphicTweens::Fade(image, 0, 0.4f).SetEase(engine::Ease::InQuad);
}

void VanishEffect::PlayRing() {
    engine::Node* ring = GetNode()->Find(RingPath);
    auto* mesh = ring ? ring->GetComponent<engine::MeshGraphic>() : nullptr;
    if (!mesh) return;
    engine::Handle<engine::MeshGraphic> handle(mesh);
    const float endRadius = RingRadius;
    engine::Tweens::Value(0, 1, 0.4f,
                          [handle, endRadius](float t) {
                              engine::MeshGraphic* m = handle.Get();
                              if (!m) return;
                              std::vector<engine::Vec2> positions;
                              std::vector<int> indices;
                              BuildRing(RingStartRadius + (endRadius - RingStartRadius) * t,
                                        RingStartWidth + (RingEndWidth - RingStartWidth) * t, RingSegments,
                                        positions, indices);
                              m->SetMesh(std::move(positions), std::move(indices));
                              m->SetAlpha(1 - t * t);  // bright while fast, fading as it slows
                          })
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(ring);
}

void VanishEffect::PlaySparkles() {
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
        const float delay = odd ? 0.05f : 0.f;
        engine::Tweens::LocalMove(s, {std::cos(angle) * distance, std::sin(angle) * distance, 0}, 0.45f)
            .SetEase(engine::Ease::OutCubic)
            .SetDelay(delay);
        // Pops up to full size in the first third of its flight, then dwindles.
        engine::Handle<engine::Node> node(s);
        engine::Tweens::Value(0, 1, 0.45f,
                              [node](float u) {
                                  engine::Node* n = node.Get();
                                  if (!n) return;
                                  const float grow =
                                      engine::Evaluate(engine::Ease::OutBack, std::min(1.f, u * 3));
                                  const float shrink =
                                      engine::Evaluate(engine::Ease::InQuad, std::max(0.f, u * 1.5f - 0.5f));
                                  n->SetLocalScale(SparkleStartScale + (1 - SparkleStartScale) * grow -
                                                   (1 - SparkleEndScale) * shrink);
                              })
            .SetEase(engine::Ease::Linear)
            .SetDelay(delay)
            .SetTarget(s);
        engine::Tweens::RotateZ(s, odd ? -120.f : 120.f, 0.5f).SetEase(engine::Ease::Linear);
        if (auto* image = s->GetComponent<engine::Graphic>())
            engine::GraphicTweens::Fade(image, 0, 0.25f)
                .SetEase(engine::Ease::InQuad)
                .SetDelay(delay + 0.25f);
    }
}
