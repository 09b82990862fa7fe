/*
 * Gives each service operation a thin wrapper around the Request template, which creates the
 * endpoint, sets its base URL and starts it. The wrappers differ in what they let through: the
 * account steps reduce the answer to a flag, some drop missing or refused answers, and others pass
 * the callback on untouched. Register and Config also write their result into the player record
 * held by UserManager.
 */
#include "game/net/RequestManager.h"

#include "engine/log/Log.h"

#include "game/net/ClearInfo.h"
#include "game/net/ConfigInfo.h"
#include "game/net/GoldGetInfo.h"
#include "game/net/GoldRewardInfo.h"
#include "game/net/HttpManager.h"
#include "game/net/PMDInfo.h"
#include "game/net/PassLevelInfo.h"
#include "game/net/RankingInfo.h"
#include "game/net/RegisterInfo.h"
#include "game/net/RemoveInfo.h"
#include "game/net/SpecialRewardGetInfo.h"
#include "game/net/SpecialRewardInfo.h"
#include "game/player/UserManager.h"

std::string RequestManager::BaseUrl() const {
    return HttpManager::Instance().Host().IsIOS() ? BaseUrl_IOS : BaseUrl_Android;
}

// Trailing slashes go first because both prefixes begin with one: "host/" becomes "host/goods" and
// "host/igoods/pro", not "host//goods".
void RequestManager::SetServiceOrigin(std::string_view origin) {
    std::string base(origin);
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    BaseUrl_Android = base + AndroidPathPrefix;
    BaseUrl_IOS = base + IOSPathPrefix;
}

void RequestManager::Register(std::function<void(bool)> callback) {
    Request<RegisterInfo>([callback = std::move(callback)](std::shared_ptr<RegisterS2C> answer) {
        // A success without an identity that can go out in later requests cannot be used: kept,
        // it would have every request refused. The account flow offers the retry instead.
        bool ok = answer && answer->IsSuccess() && answer->bizResp;
        if (ok) {
            const std::string& id = answer->bizResp->squUuid;
            if (const char* problem = UserManager::IdentityProblem(id)) {
                engine::Log::Error("Register: the identity the service gave (" + std::to_string(id.size()) +
                                   " bytes) cannot be sent in requests: " + problem +
                                   "; registration counts as failed");
                // Clearing the flag keeps the unusable identity out of the record below and makes
                // the caller see a failure.
                ok = false;
            }
        }
        UserManager& users = UserManager::Instance();
        if (ok && users.UserData) users.UserData->UUId = answer->bizResp->squUuid;
        // Without a loaded record there is nowhere to put the identity, so even a good answer is
        // reported as false.
        if (callback) callback(ok && users.UserData);
    });
}

void RequestManager::Clear(std::function<void(bool)> callback) {
    Request<ClearInfo>([callback = std::move(callback)](std::shared_ptr<ClearS2C> answer) {
        if (callback) callback(answer && answer->IsSuccess());
    });
}

void RequestManager::Config(std::function<void(bool)> callback) {
    Request<ConfigInfo>([callback = std::move(callback)](std::shared_ptr<ConfigS2CData> answer) {
        UserManager& users = UserManager::Instance();
        bool ok = answer && users.UserData;
        if (ok) {
            // The record gets its own copy and Init runs on that copy, so the answer object, which
            // may also serve later requests, is not changed by it.
            users.UserData->ConfigS2CData = *answer;
            users.UserData->ConfigS2CData->Init();
        }
        if (callback) callback(ok);
    });
}

// An answer with a refusal code still reaches the callback, so the caller has to check the outcome
// itself; only a missing answer is swallowed.
void RequestManager::Ranking(std::function<void(std::shared_ptr<RankingS2C>)> callback) {
    Request<RankingInfo>([callback = std::move(callback)](std::shared_ptr<RankingS2C> answer) {
        if (answer && callback) callback(answer);
    });
}

void RequestManager::GoldRewardInfo(std::function<void(std::shared_ptr<GoldRewardS2C>)> callback) {
    // The leading "::" is needed because inside this class the plain name means the member
    // function, not the endpoint class.
    Request<::GoldRewardInfo>([callback = std::move(callback)](std::shared_ptr<GoldRewardS2C> answer) {
        if (answer && callback) callback(answer);
    });
}

void RequestManager::PassLevel(std::function<void(std::shared_ptr<PassLevelS2C>)> callback) {
    Request<PassLevelInfo>([callback = std::move(callback)](std::shared_ptr<PassLevelS2C> answer) {
        // A refusal ends as silently as a missing answer, so a caller must not depend on this
        // callback to continue.
        if (answer && answer->IsSuccess() && callback) callback(answer);
    });
}

void RequestManager::SpecialReward(std::function<void(std::shared_ptr<SpecialRewardS2C>)> callback) {
    Request<SpecialRewardInfo>([callback = std::move(callback)](std::shared_ptr<SpecialRewardS2C> answer) {
        if (answer && callback) callback(answer);
    });
}

void RequestManager::SpecialRewardGet(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> callback) {
    Request<SpecialRewardGetInfo>(std::move(callback));
}

void RequestManager::Remove(std::function<void(std::shared_ptr<RemoveS2C>)> callback) {
    Request<RemoveInfo>(std::move(callback));
}

void RequestManager::PMD(std::function<void(std::shared_ptr<PMDS2C>)> callback) {
    // In gold-hidden mode nothing is sent and the callback is dropped without being run.
    if (HttpManager::Instance().Host().IsHideGold()) return;
    Request<PMDInfo>([callback = std::move(callback)](std::shared_ptr<PMDS2C> answer) {
        if (answer && callback) callback(answer);
    });
}

void RequestManager::GoldGet(std::function<void(std::shared_ptr<GoldGetS2C>)> callback) {
    Request<GoldGetInfo>(std::move(callback));
}

// The ranking is requested without a callback, just to fill its cache. No configuration is
// requested here: the host gets what the record holds at this moment, so Config has to have
// finished earlier for its values to be included.
void RequestManager::Init() {
    Ranking(nullptr);
    GoldRewardInfo([](std::shared_ptr<GoldRewardS2C> answer) {
        // The wrapper has already filtered out a null answer, so only the payload needs checking.
        if (!answer->bizResp) return;
        UserManager::Instance().SetRemoveGoldGet(answer->bizResp->otherInfo);
    });
    UserManager& users = UserManager::Instance();
    // With no record or no stored configuration, the host receives the default values instead of
    // nothing.
    ConfigS2CData config =
        users.UserData && users.UserData->ConfigS2CData ? *users.UserData->ConfigS2CData : ConfigS2CData{};
    nlohmann::ordered_json json = config;
    HttpManager::Instance().Host().HandOverConfig(json.dump());
}

bool RequestManager::HasKeptGoldGet() const {
    return GoldGetInfo::HasKept();
}

void RequestManager::ResendKeptSpecialRewardGets(
    std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> callback) {
    // The base URL is taken now, so kept claims go to the current origin and platform path.
    SpecialRewardGetInfo::ResendKept(BaseUrl(), std::move(callback));
}
