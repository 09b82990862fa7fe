// The player record: balances, level, tools, tutorial progress, claimed tasks, the saved board,
// the service's configuration and the payee. Stored as one JSON object under "UserData".
#pragma once

#include "game/player/ConfigS2CData.h"
#include "game/player/UserInfo.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class UserData {
public:
    std::optional<std::string> UUId;       // identity at the service; a new record takes the host's ID code
    std::optional<std::string> SignCount;  // "sign-count" header; the host's group code, never changed
    std::optional<::ConfigS2CData> ConfigS2CData;  // last configuration; absent = not registered yet
    int32_t Coin = 0;                              // coin balance
    float Gold = 0;                                // gold balance, local currency units
    int32_t Level = 1;                             // level stage: 1, 2, then 3 for good
    int32_t RefreshCount = 0;                      // Refresh tools held for this level
    int32_t UndoCount = 0;                         // Undo tools held for this level
    int32_t RemoveCount = 0;                       // Remove tools held for this level
    bool IsRefresh = false;                        // Refresh used in this level
    bool IsUndo = false;                           // Undo used in this level
    bool IsRemove = false;                         // Remove used in this level
    int32_t CurrentLevelHeZiCellCount = 0;         // box fill seen by the extra-slot offer check
    int32_t HeZiCount = 7;                         // box slots: 7, or 8 once the extra slot is bought
    bool IsRevive = false;                         // a revive was used in this level
    int32_t TotalRemoveTimes = 0;                  // lifetime triples cleared
    int32_t LastReportRemoveTimes = 0;             // TotalRemoveTimes when last reported to the service
    int32_t CurrentLevelRemoveTimes = 0;           // triples cleared in this level
    bool IsOnBGM = true;                           // background music on
    bool IsOnAudio = true;                         // sound effects on
    int32_t GuideIndex = 0;                        // tutorial step
    std::vector<int32_t> GetLevelTaskIds;          // claimed level tasks
    std::vector<int32_t> GetRemoveTaskIds;         // claimed removal tasks
    std::vector<std::string> RankingNames;         // display names of the ranking rows, kept across runs
    int32_t SpecialRewardInfoAbandonTimes = 0;  // special-reward offers declined since the last forced video
    int32_t SpecialRewardForcePopVTimes = 0;    // forced videos after declined offers
    std::optional<std::string> CellInfos;       // the saved board as text; refreshed on every save
    int32_t CellInfosLevel = 0;                 // the Level the saved board belongs to
    std::optional<::UserInfo> UserInfo;         // payee record; absent until first entered
    int32_t GetGoldRewardTimes = 0;             // gold grants from clears at level stage 3
    bool InfoRedPointIsShow = true;             // the payee button shows its red dot
    int32_t GetCoinRemainTimes = 0;             // daily coin claims left today (VCount less the day's claims)
    int64_t GetCoinLastTime = 0;                // last daily coin claim, seconds on the game clock
    float RemoveGoldGet = 0;                    // gold granted per triple cleared
    int64_t GetCoinDay = 0;        // the day (since 1970, local) GetCoinDayClaims counts for; 0 = none
    int32_t GetCoinDayClaims = 0;  // daily coin claims granted on GetCoinDay
    int64_t LastServiceDay = 0;    // the latest day the service's clock showed (local calendar); 0 = never

    // The per-level reset: tool counts to 0 and the used-in-level flags (and revive) to false.
    void ClearData();

    // The stored form: one JSON object, every field present, keys in the order above.
    nlohmann::ordered_json ToJson() const;
    std::string ToText() const;

    // Reads a stored text. Missing keys keep their defaults, extra keys are ignored, a value of
    // the wrong type keeps its default (one error line each), and values the game cannot lay out
    // are brought into range (one error line for all of them; see ClampToRange). `changed` tells
    // whether any value was dropped, reset or clamped. Nothing when the text is not a JSON object
    // at all or nests deeper than the game's formats ever do; `error` then says why.
    static std::optional<::UserData> FromText(std::string_view text, std::string* error = nullptr,
                                              bool* changed = nullptr);

    // Brings stored values into the ranges the game works with: Level 1..3 (a record saved in
    // the moment the level stage passes 3 starts on 3), HeZiCount 7..8, the box fill 0..8, the
    // saved board's level 0..3, the payee's channel 0..2, counts not below 0, and the reported
    // triples not above the cleared ones. Returns what it changed ("Level -5 -> 1, ..."), empty
    // when everything was in range. The payee's channel is named, never its value.
    std::string ClampToRange();

    bool operator==(const UserData&) const = default;
};

void to_json(nlohmann::ordered_json& j, const UserData& data);
void from_json(const nlohmann::ordered_json& j, UserData& data);
