// The screens' context on the game's own parts: the player manager, the request facade, the
// host bridge, the puzzle core and its scene root, the clock and the audio manager.
#pragma once

#include "game/screens/ScreenContext.h"

// Declares no fields: each override looks its manager up when called, so nothing kept here can go
// stale when the player record or the Game is replaced.
class GameScreenContext : public ScreenContext {
public:
    UserData& User() override;
    // The reference leads either into the player record or to shared defaults; fetch it again
    // rather than keep it across a change of the record.
    const ConfigS2CData& Config() override;
    void Save() override;
    void AddCoin(int coin) override;
    void AddGold(float gold) override;
    void SetGold(std::string_view gold) override;
    void Withdrawn(float paid) override;
    void AddGoldSavedByBox(float gold) override;
    bool IsGuiding() override;
    std::string CountryCode() override;
    std::string PhoneAreaNumber() override;

    // An empty optional means the report was not accepted or carried no body; the caller still has
    // to move the player on.
    void PassLevel(std::function<void(std::optional<PassLevelS2CData>)> done) override;
    void Winners(std::function<void(std::shared_ptr<PMDS2C>)> done) override;
    void Ranking(std::function<void(std::shared_ptr<RankingS2C>)> done) override;
    void GoldRewardInfo(std::function<void(std::shared_ptr<GoldRewardS2C>)> done) override;
    void SpecialReward(std::function<void(std::shared_ptr<SpecialRewardS2C>)> done) override;
    void SpecialRewardGet(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) override;
    void GoldGet(std::function<void(std::shared_ptr<GoldGetS2C>)> done) override;
    bool HasKeptWithdrawal() override;
    void ResendKeptClaims(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) override;

    bool IsHideGold() override;
    void PlayVideo(std::function<void(bool)> done) override;
    void PlayInterstitial() override;
    void OpenReview() override;

    bool IsLevelLost() override;
    void LayOutLevel() override;
    bool RemoveToTable() override;
    bool UndoLast() override;
    bool Shuffle(std::function<void()> done) override;
    void BuySlot() override;
    CellInfo* GuideCell() override;
    engine::Node* BoxNode() override;

    std::int64_t NowSeconds() override;
    bool IsToday(std::int64_t stamp) override;
    bool CheckDayCoins() override;
    // Curtain and FloatingLuckyBox hold plain pointers to their context and use them from tween
    // callbacks, so the context has to outlive both.
    void After(float seconds, std::function<void()> action) override;
    void PlaySound(const std::string& name) override;
};
