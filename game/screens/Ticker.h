// A winners ticker as the screens start it (the main screen's multi-line ticker, the two-line
// strips inside other panels); the tickers themselves belong to the rewards.
#pragma once

#include "engine/scene/Component.h"

class Ticker : public engine::Component {
public:
    // Starts scrolling; `isMain`: the main screen's own ticker (it consumes the winner lines).
    virtual void Init(bool isMain) = 0;
};
