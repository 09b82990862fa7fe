// One slot of the box as the scene shows it, the bar at the bottom into which tapped cells fly.
// Holds at most one cell: arriving, resting, sliding in from a neighbour, or leaving on an undo.
// It moves the cell; what a landing means is the board's, applied by MainLogicManager.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"
#include "engine/scene/Node.h"

#include <cstdint>

class CellInfo;

class HeZiInfo {
public:
    static constexpr float Scale = 0.9f;     // a cell in the box, relative to its size on the shelf
    static constexpr float FlySpeed = 300;   // world units per second
    static constexpr float MoveSpeed = 150;  // world units per second
    static constexpr float ArriveDistance = 0.001f;
    static constexpr int FlyOrder = 450;  // drawing order while flying

    std::int32_t Index = 0;  // number from 0, left to right
    engine::Handle<engine::Node> HeZiObject;
    ::CellInfo* CellInfo = nullptr;  // the cell held, if any
    std::int64_t CellTime = 0;       // ms of the game clock when the cell was put in
    std::int64_t SameCellCount = 0;  // scratch value of the Remove tool
    bool IsNull = false;             // emptied, or part of a triple found on insertion
    bool IsToHeZi = false;           // the flight goes into the slot (false: back out, undo)
    bool IsFlying = false;
    bool IsMove = false;  // sliding in from a neighbouring slot

    void Init();           // computes the landing point
    void InitLocalData();  // puts a restored cell into the slot
    // How a flight step ended: still under way (or none), landed in the slot, back on its spot.
    enum class FlightEnd { None, Landed, Returned };
    FlightEnd Fly(float deltaTime);
    void Move(float deltaTime);
    void Remove();   // the slot's cell leaves the game
    void Destroy();  // empties the slot without touching the cell

    engine::Vec3 LandingPoint() const { return _toHeZiPostion; }

private:
    void EndFlightIn();           // the cell rests in the slot, scaled to it
    void EndFlightOut();          // the cell is back under its group object, at its shelf size
    float ArrivalScale() const;   // its size on arrival over its size in the air
    engine::Vec3 _toHeZiPostion;  // world space
};
