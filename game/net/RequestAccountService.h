// The account flow's three service steps (register, clear, configure) as the player owner asks
// for them, answered by the request facade.
#pragma once

#include "game/net/RequestManager.h"
#include "game/player/IAccountService.h"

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
};
