// What a screen may reach outside itself, in one narrow place: the player's record and balances,
// the game service, the host's videos and store review, the board, and the clock. The game binds
// the real parts (GameScreenContext); a test may bind its own. Panels reach other panels only
// through the panel manager and through signals, never through this.
#pragma once

#include "game/net/GoldGetS2C.h"
#include "game/net/GoldRewardS2C.h"
#include "game/net/PMDS2C.h"
#include "game/net/PassLevelS2C.h"
#include "game/net/RankingS2C.h"
#include "game/net/SpecialRewardGetS2C.h"
#include "game/net/SpecialRewardS2C.h"
#include "game/player/UserData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class CellInfo;
namespace engine {
class Node;
}

class ScreenContext {
public:
    virtual ~ScreenContext() = default;

    // ---- the player: the record is changed in place, then kept with Save
    virtual UserData& User() = 0;
    // The economy the service set (prices, rewards, intervals), or its defaults before any came.
    virtual const ConfigS2CData& Config() = 0;
    virtual void Save() = 0;                          // the record, now and durably
    virtual void AddCoin(int coin) = 0;               // negative to spend; redraws and saves
    virtual void AddGold(float gold) = 0;             // redraws and saves
    virtual void SetGold(std::string_view gold) = 0;  // the service's balance as text; saves
    // An accepted withdrawal paid out `paid`; what the device counted beyond it stays. Saves.
    virtual void Withdrawn(float paid) {
        User().Gold = User().Gold > paid ? User().Gold - paid : 0.0f;
        Save();
    }
    virtual bool IsGuiding() = 0;           // the tutorial is running
    virtual std::string CountryCode() = 0;  // "IN", "US", ...
    // The country's telephone prefix without "+" ("91"); empty where a context has none.
    virtual std::string PhoneAreaNumber() { return {}; }

    // The removal reward's gold, kept by the box: it saves the cleared triple, its count and its
    // gold in one write right after (a kill between two writes could pay the triple twice).
    // Redraws like AddGold. The default saves at once.
    virtual void AddGoldSavedByBox(float gold) { AddGold(gold); }

    // ---- the game service. Each callback runs later on the main thread, at most once.
    // The level report always calls back: the answer's body when it was accepted, else nothing.
    virtual void PassLevel(std::function<void(std::optional<PassLevelS2CData>)> done) = 0;
    virtual void Winners(std::function<void(std::shared_ptr<PMDS2C>)> done) = 0;  // successes only
    virtual void Ranking(std::function<void(std::shared_ptr<RankingS2C>)> done) = 0;
    virtual void GoldRewardInfo(std::function<void(std::shared_ptr<GoldRewardS2C>)> done) = 0;
    virtual void SpecialReward(std::function<void(std::shared_ptr<SpecialRewardS2C>)> done) = 0;
    virtual void SpecialRewardGet(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) = 0;
    virtual void GoldGet(std::function<void(std::shared_ptr<GoldGetS2C>)> done) = 0;
    // Requests a killed game left unanswered: a withdrawal (GoldGet sends it again) and doubled
    // claims (sent again here, each answer to `done`). A context without a store keeps none.
    virtual bool HasKeptWithdrawal() { return false; }
    virtual void ResendKeptClaims(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) {
        (void)done;
    }

    // ---- the host
    virtual bool IsHideGold() = 0;
    // A rewarded video; `done` runs once when the host reports its end (true: watched).
    virtual void PlayVideo(std::function<void(bool)> done) = 0;
    virtual void PlayInterstitial() = 0;
    virtual void OpenReview() = 0;

    // ---- the board
    virtual bool IsLevelLost() = 0;
    virtual void LayOutLevel() = 0;  // the current level from its start
    virtual bool RemoveToTable() = 0;
    virtual bool UndoLast() = 0;
    // Starts the shuffle behind the curtain; `done` runs when it is over. False: nothing to shuffle.
    virtual bool Shuffle(std::function<void()> done) = 0;
    virtual void BuySlot() = 0;           // the box's eighth slot is usable now
    virtual CellInfo* GuideCell() = 0;    // the cell the tutorial points at next, or null
    virtual engine::Node* BoxNode() = 0;  // the box's scene object

    // ---- time and sound
    // The wall clock the daily rewards count in (seconds since 1970, local time; days can be
    // shifted for tests), and whether a stamp of it falls on today's date.
    virtual std::int64_t NowSeconds() = 0;
    virtual bool IsToday(std::int64_t stamp) = 0;
    // Brings the daily coin claims to their day (the service's, which no player can set); true
    // when the record changed.
    virtual bool CheckDayCoins() = 0;
    // Runs `action` after `seconds` of game time, whatever is open by then (hold no panel in it).
    virtual void After(float seconds, std::function<void()> action) = 0;
    virtual void PlaySound(const std::string& name) = 0;
};
