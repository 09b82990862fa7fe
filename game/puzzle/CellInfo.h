// One cell of the board as the scene shows it: a goods tile of one kind at one position of a
// shelf group and one board layer, drawn by a copy of the cell template. The board's rules live
// in Board (game/rules); MainLogicManager keeps these fields in step with it and moves the
// scene objects. Cells of the same group and position form a stack; the one with the smaller
// layer covers the one below it.
#pragma once

#include "engine/render/Graphic.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Math.h"
#include "engine/scene/Node.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GroupInfo;
class HeZiInfo;
class PuzzleHost;
class ZhuoZiInfo;

class CellInfo {
public:
    static constexpr float MoveDistance =
        20;  // an uncovered cell sits this far below a covered one (group units)
    static constexpr float MoveScale = 1;  // scale of an uncovered cell

    CellInfo() = default;
    ~CellInfo() { *_alive = false; }
    CellInfo(const CellInfo&) = delete;
    CellInfo& operator=(const CellInfo&) = delete;

    std::int32_t Index = 0;             // number in creation order, unique within the level
    std::int32_t Layer = 0;             // board layer, 0 = top
    std::int32_t CellId = 0;            // kind, 1..34
    ::GroupInfo* GroupInfo = nullptr;   // the group; owned by the puzzle core
    std::int32_t GroupIndex = 0;        // position in the group, 0..2 left to right
    bool IsActive = true;               // false once its triple vanished
    engine::Handle<engine::Node> Cell;  // the copy of the cell template
    engine::Handle<engine::Canvas> CellCanvas;
    engine::Handle<engine::Image> CellImage;
    engine::Vec3 SourceLocalPos;           // local position on the shelf, recorded by Init
    engine::Vec3 SourcePos;                // world position on the shelf; the undo flight returns near it
    engine::Vec3 SourceScale{1, 1, 1};     // local scale on the shelf
    std::vector<CellInfo*> DownCellInfos;  // the shelf cell directly under this one (at most one)
    std::vector<CellInfo*> UpCellInfos;    // the shelf cell directly over this one (at most one)
    ::HeZiInfo* HeZiInfo = nullptr;        // the box slot holding the cell, if any
    ::ZhuoZiInfo* ZhuoZiInfo = nullptr;    // the table slot holding the cell, if any
    bool IsInZhuoZi = false;               // moved to the table by the Remove tool; an undo returns it there

    // Creates the scene object, a copy of `cellTemplate`, under the group's object and places it;
    // hidden when isShow is false. Nothing for a gone cell; one error line without group or template.
    void Init(engine::Node* cellTemplate, bool isShow = true);
    void SetCellImage();  // the picture of CellId, at its own size
    // SourcePos again from SourceLocalPos, after the shelf moved (the board laid out anew).
    void RefreshSourcePos();
    // Where an uncovered cell of this stack rests on the shelf, in world space: SourcePos moved
    // down by MoveDistance group units (1.1547 world units on a shelf at scale 1). The undo
    // flight ends there.
    engine::Vec3 ShelfRestPos() const;
    // Wires the tap on the cell's button through the host (click sound "Click_Goods", no press
    // animation); `onTap` never runs once the cell is gone.
    void CellAddListener(PuzzleHost& host, std::function<void()> onTap);

    // Shows the cell covered (grey, raised) or uncovered, by its up list; with isPlayTween over 0.1 s.
    void SetUpDownCellInfoState(bool isPlayTween = false);
    // The same look for a cover state the caller knows.
    void SetLook(bool uncovered, bool isPlayTween);
    // Whether the cell counts as uncovered by its up list: in the box, or nothing on the shelf over it.
    bool IsUncovered() const;

    // A tap on the cell while it is covered: a short wobble that says "not yet" (the cell stays
    // where it is; only its turn moves, and it ends at rest).
    void Nudge();

    // ---- how the cell is drawn moving, while its node keeps the board's own steady motion
    // In the air towards `to` (world; `into` the box or back out of it): drawn ahead of its node
    // on an eased path with a slight lift, growing or shrinking to `endScale` times its size now,
    // the size it has on arrival, so that the landing shows no jump.
    void DrawInFlight(bool into, engine::Vec3 to, float endScale);
    void EndFlightLook();  // drawn where its node is again
    bool HasFlightLook() const { return _flight.Length > 0; }
    // The cell over it has left: its grey fades out at once instead of when the flier lands.
    void Brighten();
    // A new board: the cell drops into its place `delay` seconds from now.
    void DealIn(float delay);
    static constexpr float BrightenSeconds = 0.12f;
    static constexpr float DealSeconds = 0.32f;
    static constexpr float DealDrop = 70;       // group units it falls from
    static constexpr float FlightLift = 0.12f;  // of the flight's length, at most MaxLift
    static constexpr float FlightMaxLift = 60;  // UI units
    static constexpr float FlightPop = 0.08f;   // extra size half way
    static constexpr float NudgeSeconds = 0.3f;
    static constexpr float NudgeDegrees = 6;

    void Remove();   // its triple vanished: the cell leaves the game
    void Destroy();  // discarded with its level

private:
    struct Flight {
        engine::Vec3 From;
        float Length = 0;  // world units; 0: not drawn in flight
        bool Into = false;
    };
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    engine::TweenHandle _nudge;  // the tap handler outlives no cell
    engine::TweenHandle _brighten, _deal;
    Flight _flight;
};
