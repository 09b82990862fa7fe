// The burst played where three alike vanish from the box: a white flash with light rays, a ring
// that widens and fades, and sparkles flying outward. It sits on the root of the vanish template,
// never takes a tap, and removes its own node once the burst is over.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

#include <vector>

class VanishEffect : public engine::ComponentT<VanishEffect> {
public:
    // The template's look is found by these child paths; a missing part is simply left out.
    static constexpr const char* GlowPath = "Burst/Glow";          // Image: the flash with light rays
    static constexpr const char* RingPath = "Burst/Ring";          // MeshGraphic: built here
    static constexpr const char* SparklesPath = "Burst/Sparkles";  // its children are the sparkles

    float Duration = 0.6f;       // seconds from the start until the node removes itself
    float RingRadius = 84;       // UI units, the ring's outer radius when it has faded
    float SparkleDistance = 92;  // UI units, how far the farther sparkles fly

    void Load(const nlohmann::json& j) override;
    void Awake() override;  // first pose, and every graphic made click-through
    void Start() override;  // the burst
    void Update(float dt) override;

    // An annulus around the origin: outer radius, width, segment count.
    static void BuildRing(float outerRadius, float width, int segments, std::vector<engine::Vec2>& positions,
                          std::vector<int>& indices);

private:
    void PlayGlow();
    void PlayRing();
    void PlaySparkles();
    float _elapsed = 0;
};
