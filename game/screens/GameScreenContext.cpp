/*
 * Answers the screens' requests by handing them to the game's managers, looked up through
 * Instance() on each call. Many methods pass straight through. Others settle a missing part for
 * the screens: an absent record or config is replaced by defaults, an absent Game is skipped, and
 * a failed level report still reaches its callback.
 */
#include "game/screens/GameScreenContext.h"

#include "game/audio/AudioManager.h"
#include "game/core/TimeUtils.h"
#include "game/host/SdkManager.h"
#include "game/net/PassLevelInfo.h"
#include "game/net/RequestManager.h"
#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"

#include "engine/log/Log.h"

#include <cmath>

UserData& GameScreenContext::User() {
    auto& users = UserManager::Instance();
    if (!users.UserData) {
        // Panels open only after start-up has the record; a stray caller still gets one.
        engine::Log::Error("A screen asked for the player record before it was loaded");
        // Creates the default record in the manager itself, so the returned reference outlives
        // this call and later callers get the same record.
        users.UserData.emplace();
    }
    return *users.UserData;
}

const ConfigS2CData& GameScreenContext::Config() {
    // Static, because the method returns a reference that must outlive the call. The record comes
    // through User(), so asking for the config before loading also creates the record.
    static const ConfigS2CData defaults;
    const auto& config = User().ConfigS2CData;
    return config ? *config : defaults;
}

void GameScreenContext::Save() {
    UserManager::Instance().RealTimeSaveData();
}
void GameScreenContext::AddCoin(int coin) {
    UserManager::Instance().AddCoin(coin);
}
void GameScreenContext::AddGold(float gold) {
    UserManager::Instance().AddGold(gold);
}
void GameScreenContext::SetGold(std::string_view gold) {
    UserManager::Instance().SetGold(gold);
}
void GameScreenContext::Withdrawn(float paid) {
    UserManager::Instance().Withdrawn(paid);
}
void GameScreenContext::AddGoldSavedByBox(float gold) {
    auto& users = UserManager::Instance();
    // A NaN or infinite amount would spoil the balance for good, as later sums would stay
    // non-finite. The record is tested here rather than fetched through User(), so no empty one is
    // created just to take a reward.
    if (!users.UserData || !std::isfinite(gold)) {
        engine::Log::Error("The removal reward's gold " + std::to_string(gold) + " was not added");
        return;
    }
    users.UserData->Gold += gold;
    // The balance is changed first, so listeners that read it see the new amount. Zero or less
    // gives no signal.
    if (gold > 0) users.GoldChanged.Emit(true, gold);
}
bool GameScreenContext::IsGuiding() {
    return UserManager::Instance().IsGuiding();
}
std::string GameScreenContext::CountryCode() {
    return UserManager::Instance().CountryCode;
}
std::string GameScreenContext::PhoneAreaNumber() {
    return UserManager::Instance().PhoneAreaNumber;
}
void GameScreenContext::PassLevel(std::function<void(std::optional<PassLevelS2CData>)> done) {
    // The facade passes on accepted reports only; a won level moves on whatever the service
    // says, so the endpoint is asked directly and every outcome ends here.
    RequestManager::Instance().Request<PassLevelInfo>(
        [done = std::move(done)](std::shared_ptr<PassLevelS2C> a) {
            std::optional<PassLevelS2CData> body;
            // The body stays empty for no answer, for a refusal and for an accepted answer without
            // bizResp; done, if given, is called in all three cases.
            if (a && a->IsSuccess() && a->bizResp) body = *a->bizResp;
            if (done) done(std::move(body));
        });
}
void GameScreenContext::Winners(std::function<void(std::shared_ptr<PMDS2C>)> done) {
    RequestManager::Instance().PMD(std::move(done));
}
void GameScreenContext::Ranking(std::function<void(std::shared_ptr<RankingS2C>)> done) {
    RequestManager::Instance().Ranking(std::move(done));
}
void GameScreenContext::GoldRewardInfo(std::function<void(std::shared_ptr<GoldRewardS2C>)> done) {
    RequestManager::Instance().GoldRewardInfo(std::move(done));
}
void GameScreenContext::SpecialReward(std::function<void(std::shared_ptr<SpecialRewardS2C>)> done) {
    RequestManager::Instance().SpecialReward(std::move(done));
}
void GameScreenContext::SpecialRewardGet(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) {
    RequestManager::Instance().SpecialRewardGet(std::move(done));
}
void GameScreenContext::GoldGet(std::function<void(std::shared_ptr<GoldGetS2C>)> done) {
    RequestManager::Instance().GoldGet(std::move(done));
}
bool GameScreenContext::HasKeptWithdrawal() {
    return RequestManager::Instance().HasKeptGoldGet();
}
void GameScreenContext::ResendKeptClaims(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> done) {
    RequestManager::Instance().ResendKeptSpecialRewardGets(std::move(done));
}

bool GameScreenContext::IsHideGold() {
    return SdkManager::Instance().IsHideGold;
}
void GameScreenContext::PlayVideo(std::function<void(bool)> done) {
    SdkManager::Instance().onVideoPlay(std::move(done));
}
void GameScreenContext::PlayInterstitial() {
    SdkManager::Instance().onVideoPlayInter();
}
void GameScreenContext::OpenReview() {
    SdkManager::Instance().toReview();
}

bool GameScreenContext::IsLevelLost() {
    return MainLogicManager::Instance().IsFail();
}
void GameScreenContext::LayOutLevel() {
    MainLogicManager::Instance().InitLevel(true);
}
bool GameScreenContext::RemoveToTable() {
    return MainLogicManager::Instance().HeZiRemoveCellInfo();
}
bool GameScreenContext::UndoLast() {
    return MainLogicManager::Instance().HeZiUndoCellInfo();
}
bool GameScreenContext::Shuffle(std::function<void()> done) {
    return MainLogicManager::Instance().RefreshCellInfo(std::move(done));
}
void GameScreenContext::BuySlot() {
    auto& logic = MainLogicManager::Instance();
    logic.SetHeZiAddState();
    // The slot bought is there at once, not only from the next level on.
    logic.ShowLastSlot(true);
    // Game may be absent, so it comes last and is tested; the bought state is already set in the
    // manager by then.
    if (logic.Game) logic.Game->SetHeZiAdd();
}
CellInfo* GameScreenContext::GuideCell() {
    return MainLogicManager::Instance().GetGuideCellInfo();
}
engine::Node* GameScreenContext::BoxNode() {
    auto& logic = MainLogicManager::Instance();
    // Null while there is no Game, so callers have to test the result.
    return logic.Game ? logic.Game->HeZi.Get() : nullptr;
}

std::int64_t GameScreenContext::NowSeconds() {
    return UserManager::Instance().NowSeconds();
}
bool GameScreenContext::IsToday(std::int64_t stamp) {
    return UserManager::Instance().IsToday(stamp);
}
bool GameScreenContext::CheckDayCoins() {
    // VCount comes through Config(), so its default value is used while the record holds no
    // config.
    return UserManager::Instance().CheckDayCoins(Config().VCount);
}
void GameScreenContext::After(float seconds, std::function<void()> action) {
    // A delay of 0 is passed on like any other; Curtain relies on it to have its callback run on
    // the next frame when it has no halves to move.
    TimeUtils::Instance().DelayCallback(seconds, std::move(action));
}
void GameScreenContext::PlaySound(const std::string& name) {
    AudioManager::Instance().PlayAudio(name);
}
