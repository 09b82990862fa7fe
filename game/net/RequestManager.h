// The one place where game code asks the game service for something. Each operation makes a
// fresh endpoint object, sends its request and turns the answer into what the caller wants: a
// success flag for the account steps, the answer record for the rest.
#pragma once

#include "game/core/Singleton.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The answers the operations hand over; a caller that reads one includes its header. The
// endpoints themselves are included only where the requests are made (RequestManager.cpp).
class GoldGetS2C;
class GoldRewardS2C;
class PMDS2C;
class PassLevelS2C;
class RankingS2C;
class RemoveS2C;
class SpecialRewardGetS2C;
class SpecialRewardS2C;

class RequestManager : public Singleton<RequestManager> {
public:
    static constexpr const char* AndroidPathPrefix = "/goods";
    static constexpr const char* IOSPathPrefix = "/igoods/pro";
    // The service's origin until a setting names another (the desktop game points it at its
    // own embedded service).
    static constexpr const char* DefaultOrigin = "https://127.0.0.1:8443";

    // The base URLs: an HTTPS origin of the game service and the platform's path prefix.
    std::string BaseUrl_Android = std::string(DefaultOrigin) + AndroidPathPrefix;
    std::string BaseUrl_IOS = std::string(DefaultOrigin) + IOSPathPrefix;

    std::string BaseUrl() const;  // the iOS one when the host says iOS, else the Android one
    // Points both base URLs at one origin such as "https://service.example:8443".
    void SetServiceOrigin(std::string_view origin);

    // Makes an endpoint object of class T aimed at the base URL, starts its request and
    // returns it.
    template <class T> std::shared_ptr<T> Request(typename T::Callback callback) {
        auto info = std::make_shared<T>();
        info->BaseUrl = BaseUrl();
        info->Request(std::move(callback));
        return info;
    }

    // Each returns at once; a callback runs later on the main thread (at once from a cache),
    // at most once. An empty callback is allowed everywhere.
    void Register(std::function<void(bool)> callback);  // success: UserData.UUId takes the new identity
    void Clear(std::function<void(bool)> callback);
    void Config(std::function<void(bool)> callback);  // success: the record holds it, daily rules applied
    void Ranking(std::function<void(std::shared_ptr<RankingS2C>)> callback);  // not called without answer
    void GoldRewardInfo(std::function<void(std::shared_ptr<GoldRewardS2C>)> callback);  // not called without
    void PassLevel(std::function<void(std::shared_ptr<PassLevelS2C>)> callback);        // successes only
    void
    SpecialReward(std::function<void(std::shared_ptr<SpecialRewardS2C>)> callback);  // not called without
    void SpecialRewardGet(
        std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> callback);  // always, maybe null
    void Remove(std::function<void(std::shared_ptr<RemoveS2C>)> callback);    // always, maybe null
    void PMD(std::function<void(std::shared_ptr<PMDS2C>)>
                 callback);  // success with lines only; never in gold-hidden mode
    void GoldGet(std::function<void(std::shared_ptr<GoldGetS2C>)> callback);  // always, maybe null
    // Requests a killed game left unanswered: a withdrawal (sent again by GoldGet) and doubled
    // special-reward claims (sent again here, each answer to `callback` as a new claim's).
    bool HasKeptGoldGet() const;
    void ResendKeptSpecialRewardGets(std::function<void(std::shared_ptr<SpecialRewardGetS2C>)> callback);

    // After start-up: ranking, gold reward info (sets the gold per triple), then the
    // configuration handed to the host without waiting for the two answers.
    void Init();
};
