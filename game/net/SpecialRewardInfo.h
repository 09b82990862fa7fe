// Asks whether a special reward is on offer after a triple clear, and for how much gold.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/SpecialRewardS2C.h"

class SpecialRewardInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<SpecialRewardS2C>)>;

    std::string Url() const override { return "/inter/shelves/encourage/sshow"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came.
    void Request(Callback callback);
};
