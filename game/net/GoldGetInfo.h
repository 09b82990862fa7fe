// The withdrawal request with the payee record; bizResp "0" means accepted.
#pragma once

#include "game/net/GoldGetS2C.h"
#include "game/net/InfoBase.h"

class GoldGetInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<GoldGetS2C>)>;

    std::string Url() const override { return "/inter/shelves/encourage/mkaction"; }
    // Calls back once: the answer, whatever its outcome code, or null when none came.
    void Request(Callback callback);
};
