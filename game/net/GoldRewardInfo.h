// The player's withdrawal statistics and the gold per triple clear. The last answer is reused
// while it is at most 60 seconds old on the game clock.
#pragma once

#include "game/net/GoldRewardS2C.h"
#include "game/net/InfoBase.h"

class GoldRewardInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<GoldRewardS2C>)>;
    static constexpr int64_t MaxAgeSeconds = 60;

    std::string Url() const override { return "/inter/shelves/encourage/listing"; }
    // Calls back once: at once from a fresh cache, or later with the answer (which replaces
    // the cache), or null when no usable answer came (the old cache stays).
    void Request(Callback callback);

    // The last answer; its Time is the game clock's seconds when it arrived.
    static std::shared_ptr<GoldRewardS2C>& S2C();
};
