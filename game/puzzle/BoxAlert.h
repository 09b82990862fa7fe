// The box's warning, a look only: a soft glow behind the box that pulses amber while one usable
// slot is left and red once the box is full, and one short shake of the box when it fills. It
// reads the box every frame and changes no rule; the shake moves the box's nodes and puts them
// back exactly where they were, and only while no cell is flying into, out of or along the box
// (a flight ends on a fixed point in the world, so the box must be at rest when it lands).
//
// It sits on its own node drawn just before the box's back ("HeZiAlert" in the board scene);
// its child "Glow" is the glow picture. The node follows the box's back wherever the layout
// puts it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class BoxAlert : public engine::ComponentT<BoxAlert> {
public:
    enum class Level { Calm, OneLeft, Full };

    static constexpr const char* GlowPath = "Glow";

    // Nodes, by path from this node: the box's back that the glow hugs, and everything that
    // shakes together (slots and cells, the back, the extra-slot button).
    std::string BackPath = "../HeZiBack";
    std::vector<std::string> ShakePaths = {"../HeZi", "../HeZiBack", "../HeZiAddHolder"};
    float GlowMargin = 44;       // UI units the glow reaches out past the back's rectangle
    float ShakeSeconds = 0.42f;  // one shake
    float ShakeAmplitude = 12;   // UI units, the first swing
    float ShakeFrequency = 11;   // swings per second
    engine::Color OneLeftColor{1.f, 0.56f, 0.05f, 1.f};
    engine::Color FullColor{1.f, 0.23f, 0.19f, 1.f};

    // How close the box is to full: the free usable slots once a triple standing in the box has
    // cleared. `slots` holds the kind in each slot, 0 when empty; `usable` is the player's count.
    static Level LevelOf(std::span<const std::int32_t> slots, std::int32_t usable);

    Level CurrentLevel() const { return _level; }
    bool IsShaking() const { return _shakeTime >= 0; }
    float GlowStrength() const { return _strength; }  // 0 (hidden) .. 1

    void Load(const nlohmann::json& j) override;
    void Awake() override;
    void Update(float dt) override;
    void OnDisable() override;  // a shake in progress is put back at once
    void OnDestroy() override;

private:
    // A shaken node's rest is its anchored position, so that a node the layout anchors keeps
    // following its anchors after the shake.
    struct Shaken {
        engine::Handle<engine::Node> Node;
        engine::Vec2 Rest;     // anchored position at rest
        engine::Vec3 LastSet;  // local position the shake last gave it
    };
    void ReadBox(bool& busy);
    void FollowBack(engine::Node& glow);
    void StartShake();
    void StepShake(float dt, bool busy);
    void StopShake();

    Level _level = Level::Calm;
    bool _shakeOwed = false;  // the box filled; the shake waits until it is at rest
    float _shakeTime = -1;    // seconds into the shake, -1 when not shaking
    std::vector<Shaken> _shaken;
    float _strength = 0;  // the glow's presence, eased toward the level
    float _pulse = 0;     // seconds of pulsing
    engine::Color _color;
};
