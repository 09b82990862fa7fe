// The player-statistics block that some panels carry (the withdrawal screen, the revive offer),
// as the screens start it; the block itself belongs to the withdrawal screens.
#pragma once

#include "engine/scene/Component.h"

class StatsBlock : public engine::Component {
public:
    // Asks for the figures; the block shows itself when they arrive (and stays hidden without).
    virtual void Init() = 0;
};
