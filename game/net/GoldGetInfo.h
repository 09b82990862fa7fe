// The withdrawal request with the payee record; bizResp "0" means accepted.
#pragma once

#include "game/net/GoldGetS2C.h"
#include "game/net/InfoBase.h"

class GoldGetInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<GoldGetS2C>)>;

    std::string Url() const override { return "/inter/shelves/encourage/mkaction"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came. The
    // request is kept in flight (InFlightRequest) until an answer comes: while one is kept, this
    // sends that one again, as it first went, instead of a new one.
    void Request(Callback callback);
    // A withdrawal was sent and no answer has come for it yet (in this run or an earlier one).
    static bool HasKept();
};
