// Clears the player's account at the service (part of the first-run account flow).
#pragma once

#include "game/net/ClearS2C.h"
#include "game/net/InfoBase.h"

class ClearInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<ClearS2C>)>;

    std::string Url() const override { return "/inter/app/data/clear"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came.
    void Request(Callback callback);
};
