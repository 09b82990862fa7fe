// The ranking rows. The first answer is kept for the run (whatever its outcome code) and serves
// every later request. Also makes up the four-character player names of ranking and marquee.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/RankingS2C.h"

class RankingInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<RankingS2C>)>;

    std::string Url() const override { return "/inter/shelves/rod/topn"; }
    // Calls back once (when there is a callback): at once from the cache, or later with the
    // answer, or null when no usable answer came (nothing cached then).
    void Request(Callback callback);

    // The made-up names (PlayerName::Next and PlayerName::Make).
    static std::string GetPlayerName();
    static std::string MakePlayerName(char l1, char l2, int d1, int d2, int k);
};
