// The three service steps of the account flow, as the request layer offers them. Each returns at
// once and later calls its callback once, on the main thread, with true on success. Config, on
// success, has already put the answer into UserData.ConfigS2CData and applied its daily rules.
#pragma once

#include <functional>

class IAccountService {
public:
    virtual ~IAccountService() = default;
    virtual void Register(std::function<void(bool)> callback) = 0;
    virtual void Clear(std::function<void(bool)> callback) = 0;
    virtual void Config(std::function<void(bool)> callback) = 0;
};
