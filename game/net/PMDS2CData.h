// One line of the winners ticker as the marquee answer builds it. On its own so that the
// endpoints' cache can hold the lines without the answer that makes them.
#pragma once

#include <string>

class PMDS2CData {
public:
    std::string Player;  // "player _" + a fresh made-up name
    std::string Times;
    std::string Count;  // a gold amount
};
