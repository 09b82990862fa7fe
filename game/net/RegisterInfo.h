// Registration: the service hands the player its identity.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/RegisterS2C.h"

class RegisterInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<RegisterS2C>)>;

    std::string Url() const override { return "/inter/app/reg/data"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came.
    void Request(Callback callback);
};
