// The puzzle core: the board list, the groups of the current shelf, the box and table slots;
// level set-up (fixed boards of levels 1 and 2, the level table's board of level 3, restoring
// the saved board), taps into the box with matching and the level's end, and the three tools.
#pragma once

#include "game/app/core/Singleton.h"
#include "game/puzzle/CellInfo.h"
#include "game/puzzle/GroupInfo.h"
#include "game/puzzle/HeZiInfo.h"
#include "game/puzzle/PuzzleHost.h"
#include "game/puzzle/PuzzleScene.h"
#include "game/puzzle/ZhuoZiInfo.h"
#include "game/puzzle/rules/PuzzleRules.h"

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

    // ---- level set-up
    void Init();
    void InitLevel(bool isRestart = false);
    void InitGroupInfos();
    void SetCellInfo(const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>& layerIds);
    std::vector<std::int32_t> GetShuffleCellInfos() const;
    void CheckCellInfo() const;
    void ClearLevel();
    void SetGroupCellState();
    void SetShowLayer(::CellInfo* cell);
    void RandomGenerateCell(::CellInfo* cell);
    static std::vector<std::int32_t> GetGroupIndexs(int layer, int groupIndex, int groupCount) {
        return PuzzleRules::GetGroupIndexs(layer, groupIndex, groupCount);
    }

    // The saved board: the live board list as text (stored in UserData.CellInfos on every save).
    std::string GetCellInfosText() const;

    // ---- the box
    bool IsCanClickCell() const;
    bool HeZiAddCellInfo(::CellInfo* cell);
    bool Remove(bool isTag);
    void HeZiCellMove();
    bool IsSuccess() const;
    bool IsFail() const;
    void SetHeZiAddState();
    void update(float deltaTime);

    // ---- the tools
    bool HeZiUndoCellInfo();
    bool HeZiRemoveCellInfo();
    bool RefreshCellInfo(std::function<void()> callback);
    void PlayRefreshCellTween(bool isToCenter, std::function<void()> callback);
    ::CellInfo* GetGuideCellInfo() const;

    // Called by the box when a flight into it ends (the level's end test and the save).
    void OnCellLanded(::HeZiInfo& slot);

    ::UserData& User() const;

private:
    bool RestoreLevel();  // true when a saved board with active cells was restored
    void DealLevelThree();
    std::vector<std::int32_t> SlotKinds() const;
    void MoveBoxCell(std::int32_t from, std::int32_t to);
    void ClearStandingTriple();

    std::shared_ptr<PuzzleHost> _host;
    std::vector<std::unique_ptr<::GroupInfo>>
        _retiredGroups;  // groups of the previous shelf, until its cells are gone
};
