// The puzzle core: the board in play and its scene. The rules are the pure Board's (what a tap,
// a landing or a tool does); this class lays out levels (the fixed boards of levels 1 and 2, the
// level table's board of level 3, the saved board), applies every outcome of the board to the
// scene objects (cells, box and table slots, flights, covers, the vanish and the reward), keeps
// CellInfo, HeZiInfo and ZhuoZiInfo in step with the board, and saves.
//
// Three files: MainLogicManager.cpp (taps, landings, frames and the tools), MainLogicSetUp.cpp
// (the level set-up and the saved board) and MainLogicMirror.cpp (the board-to-scene mirror, the
// only writer of the views' cells and flags).
#pragma once

#include "game/core/Singleton.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/puzzle/PuzzleHost.h"
#include "game/puzzle/PuzzleScene.h"
#include "game/puzzle/ZhuoZiInfo.h"
#include "game/rules/Board.h"
#include "game/rules/PuzzleRules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class UserData;

class MainLogicManager : public Singleton<MainLogicManager> {
public:
    static constexpr std::int32_t CellTypeCount = PuzzleRules::CellTypeCount;
    static constexpr auto GroupIndexOdd = PuzzleRules::GroupIndexOdd;
    static constexpr const char* RemoveAnimationPath = "spin/RemoveSkeletonAnimation";
    // A new board is dealt in: its cells drop into place group by group (seconds).
    static constexpr float DealStart = 0.3f, DealGroupStep = 0.04f, DealCellStep = 0.02f;
    // A won level's emptied shelf: a wave of bursts, one per group, while the end waits.
    static constexpr float ClearWaveStart = 0.3f, ClearWaveStep = 0.05f, ClearBurstScale = 1.3f;

    std::vector<std::unique_ptr<::GroupInfo>> GroupInfos;    // groups of the current shelf; [i].Index == i
    std::vector<std::unique_ptr<::HeZiInfo>> HeZiInfos;      // box slots; [i].Index == i
    std::vector<std::unique_ptr<::ZhuoZiInfo>> ZhuoZiInfos;  // table slots; [i].Index == i
    std::vector<std::unique_ptr<::CellInfo>> CellInfos;      // the board list, gone cells included
    std::vector<std::int32_t> TypeList;                      // kinds 1..34
    std::vector<std::pair<std::int32_t, std::int32_t>> CellDic;  // deal of levels 1 and 2: kind -> count
    PuzzleScene* Game = nullptr;                                 // the scene root; set by Game.Init
    std::int32_t LayerCount = 0;                                 // no cell has a larger Layer

    // The rest of the game (panels, rewards, main screen); the defaults when none is set.
    void SetHost(std::shared_ptr<PuzzleHost> host) { _host = std::move(host); }
    PuzzleHost& Host();

    std::int32_t Level() const;
    std::int32_t HeZiCount() const;
    std::int32_t HeZiCellCount() const;  // cells in the box counted from the left to the first gap

    // The board in play, as values (CellInfos[i] shows cell i of it).
    const ::Board& GetBoard() const { return _board; }

    // ---- level set-up (SetGroupCellState and SetShowLayer belong to the mirror)
    void Init();
    void InitLevel(bool isRestart = false);
    void InitGroupInfos();
    // A fixed board (levels 1 and 2) from the kinds of each layer.
    void SetCellInfo(const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>& layerIds);
    std::vector<std::int32_t> GetShuffleCellInfos() const;
    void CheckCellInfo() const;
    void ClearLevel();
    void SetGroupCellState();                   // every stack shows its top four cells
    void SetShowLayer(::CellInfo* cell);        // the stack of `cell` shows its top four cells
    void RandomGenerateCell(::CellInfo* cell);  // the level-3 refill under the stack `cell` left
    static std::vector<std::int32_t> GetGroupIndexs(int layer, int groupIndex, int groupCount) {
        return PuzzleRules::GetGroupIndexs(layer, groupIndex, groupCount);
    }

    // The saved board: the live board list as text (stored in UserData.CellInfos on every save).
    std::string GetCellInfosText() const;

    // ---- the box
    bool IsCanClickCell() const;
    // Puts a tapped cell into the box; false when the board refuses it (box full, covered, in
    // the box already, a cell in the air).
    bool HeZiAddCellInfo(::CellInfo* cell);
    // A tap on a cell's button: a covered or boxed cell, or one tapped while a cell is in the
    // air, does nothing; a full box shows pop tip 65.
    void OnCellTap(::CellInfo* cell);
    bool Remove(bool isTag);  // three alike side by side: marked (isTag) or cleared
    void HeZiCellMove();      // closes gaps in the box
    bool IsSuccess() const;
    bool IsFail() const;
    void SetHeZiAddState();
    // The eighth slot's picture: shown once it is bought (or offered in this level), else hidden;
    // with isPopIn a slot that appears grows into its place.
    void ShowLastSlot(bool isPopIn = false);
    void update(float deltaTime);

    // ---- the tools
    bool HeZiUndoCellInfo();
    bool HeZiRemoveCellInfo();
    bool RefreshCellInfo(std::function<void()> callback);
    void PlayRefreshCellTween(bool isToCenter, std::function<void()> callback);
    ::CellInfo* GetGuideCellInfo() const;

    // The board was laid out again (another screen shape): the landing points and the cells'
    // places on their shelves are taken anew; cells in slots and in the air move with them.
    void OnBoardMoved();

    // A cell's kind changed from outside the rules, with its picture (tests, level tools).
    void SetCellId(::CellInfo* cell, std::int32_t kind);

    ::UserData& User() const;

private:
    // ---- level set-up (MainLogicSetUp.cpp)
    bool RestoreLevel();                            // true when a saved board with active cells was restored
    void StartBoard(::Board board, bool restored);  // the board in play and its scene objects
    void DealIn();  // the cells shown of a board just laid out drop into place

    // ---- play (MainLogicManager.cpp)
    ::Board::Settings BoardSettings() const;
    std::int32_t IndexOf(const ::CellInfo* cell) const;
    void ApplyClear(const ::Board::Clear& clear, bool withEffects);
    void OnCellLanded(::HeZiInfo& slot);
    void CelebrateClear();  // the shelf of a won level
    void OnCellReturned(::HeZiInfo& slot);

    // ---- the board-to-scene mirror (MainLogicMirror.cpp): each outcome's views, in step
    std::unique_ptr<::CellInfo> MakeView(std::int32_t cell, bool isShow);
    void SyncViews();  // CellInfo, HeZiInfo and ZhuoZiInfo fields from the board
    void MoveBoxView(std::int32_t from, std::int32_t to);
    void ApplyRefill(std::int32_t from, std::int32_t under);  // views for refilled cells (if any), in step
    void ShowStack(std::int32_t stack);                       // its top four cells shown, the rest hidden
    void MarkTriple(std::int32_t at);                         // the three slots from `at` are a triple
    void ShowInsert(const ::Board::InsertOutcome& out, ::CellInfo* cell);
    void ShowCleared(const ::Board::Clear& clear);  // the triple's slots emptied, the gap closed
    void ShowReturned(::HeZiInfo& slot, const ::Board::ReturnOutcome& out);
    void ShowUndo(std::int32_t slot);  // its cell starts back to the shelf
    void ShowRemoved(const ::Board::RemoveOutcome& out);
    void ClearViews();  // no cell views; every slot empty

    ::Board _board;
    std::shared_ptr<PuzzleHost> _host;
    std::vector<std::unique_ptr<::GroupInfo>>
        _retiredGroups;  // groups of the previous shelf, until its cells are gone
};
