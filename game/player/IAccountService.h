// The service steps of the account flow, as the request layer offers them. Each returns at once
// and later calls its callback once, on the main thread, with true on success. Config, on
// success, has already put the answer into UserData.ConfigS2CData and applied its daily rules.
#pragma once

#include <functional>
#include <optional>
#include <string>

class IAccountService {
public:
    virtual ~IAccountService() = default;
    virtual void Register(std::function<void(bool)> callback) = 0;
    virtual void Clear(std::function<void(bool)> callback) = 0;
    virtual void Config(std::function<void(bool)> callback) = 0;
    // What the service holds for the account it registered: the levels it counts in total
    // (nothing when no answer came), and its balance as text (nothing when none came). A
    // registration that found an account with levels is the same device and install coming
    // back, whose account must not be cleared. A service that cannot tell says 0 and nothing.
    virtual void ReportedLevels(std::function<void(std::optional<int>)> callback) { callback(0); }
    virtual void Balance(std::function<void(std::optional<std::string>)> callback) { callback(std::nullopt); }
};
