// The vanish where three alike leave the box: each of the three copies of the template takes
// over the picture of the cell in its slot, the three goods fly together to the middle one,
// swell and pop, and there one starburst goes off with light rays, a widening ring and
// sparkles. It never takes a tap and removes its own node once it is over.
//
// The three copies are made by the box in the same instant, one under each slot object; they
// find each other as the effects born at the same moment under the same box. A copy made on
// its own (no slot, no cell) just bursts where it stands.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"

#include <vector>

namespace engine {
class Node;
}

class VanishEffect : public engine::ComponentT<VanishEffect> {
public:
    // The template's parts are found by these child paths; a missing part is simply left out.
    static constexpr const char* GoodPath = "Good";                // Image: the vanishing cell's picture
    static constexpr const char* BurstPath = "Burst";              // the burst, centred on the cell
    static constexpr const char* FlashPath = "Burst/Flash";        // Image: the starburst
    static constexpr const char* GlowPath = "Burst/Glow";          // Image: light rays
    static constexpr const char* RingPath = "Burst/Ring";          // MeshGraphic: built here
    static constexpr const char* SparklesPath = "Burst/Sparkles";  // its children are the sparkles

    float GatherSeconds = 0.15f;  // the goods fly to the middle
    float PopSeconds = 0.18f;     // there they swell and pop; the burst starts part-way through
    float Duration = 0.8f;        // seconds from the start until the node removes itself
    float RingRadius = 84;        // UI units, the ring's outer radius when it has faded
    float SparkleDistance = 92;   // UI units, how far the farther sparkles fly

    void Load(const nlohmann::json& j) override;
    void Awake() override;  // takes over the cell's picture; first pose; every graphic click-through
    void Start() override;  // finds the other two and the point where they meet
    void Update(float dt) override;

    // The group's burst plays on one copy only: the one nearest the meeting point.
    bool IsLeader() const { return _leader; }
    // Where the goods meet and the burst goes off, in world space.
    engine::Vec3 MeetingPoint() const { return _meet; }
    // Seconds after the start at which the burst goes off.
    float BurstStart() const { return GatherSeconds + PopSeconds * 0.4f; }

    // An annulus around the origin: outer radius, width, segment count.
    static void BuildRing(float outerRadius, float width, int segments, std::vector<engine::Vec2>& positions,
                          std::vector<int>& indices);

private:
    void Pose(float t);  // every part as it looks t seconds after the start
    void PoseGood(float t);
    void PoseBurst(float b);  // b: seconds since the burst went off (negative: not yet)
    engine::Vec3 BurstWorld() const;

    float _elapsed = 0;
    double _bornAt = -1;  // game seconds when the copy woke
    bool _leader = true;
    engine::Vec3 _meet;      // world
    engine::Vec3 _goodFrom;  // local, where the cell sat
    engine::Vec3 _goodTo;    // local, the meeting point
    engine::Vec3 _goodScale{1, 1, 1};
    bool _hasGood = false;
    bool _placed = false;  // Start has turned the positions into the copy's own space
};
