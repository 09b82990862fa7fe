// The account flow's three service steps (register, clear, configure) as the player owner asks
// for them, answered by the request facade.
#pragma once

#include "game/net/GoldRewardInfo.h"
#include "game/net/GoldRewardS2C.h"
#include "game/net/RemoveInfo.h"
#include "game/net/RemoveS2C.h"
#include "game/net/RequestManager.h"
#include "game/player/IAccountService.h"

#include <algorithm>

class RequestAccountService : public IAccountService {
public:
    void Register(std::function<void(bool)> callback) override {
        RequestManager::Instance().Register(std::move(callback));
    }
    void Clear(std::function<void(bool)> callback) override {
        RequestManager::Instance().Clear(std::move(callback));
    }
    void Config(std::function<void(bool)> callback) override {
        RequestManager::Instance().Config(std::move(callback));
    }
    // The statistics answer's levels in total.
    void ReportedLevels(std::function<void(std::optional<int>)> callback) override {
        RequestManager::Instance().Request<GoldRewardInfo>([callback](std::shared_ptr<GoldRewardS2C> answer) {
            if (answer && answer->IsSuccess() && answer->bizResp)
                callback(std::max(answer->bizResp->compGate, answer->bizResp->drawNums));
            else
                callback(std::nullopt);
        });
    }
    // A removal claim of the triples not reported yet (none on a new record) answers the balance.
    void Balance(std::function<void(std::optional<std::string>)> callback) override {
        RequestManager::Instance().Request<RemoveInfo>([callback](std::shared_ptr<RemoveS2C> answer) {
            if (answer && answer->IsSuccess() && answer->bizResp)
                callback(answer->bizResp->bal);
            else
                callback(std::nullopt);
        });
    }
};
