// What the automation port reports as "winners": the winners store with its reading position,
// and every running ticker in the scene with the lines it shows.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

class WinnersState {
public:
    // {"index": 5, "lines": [{"Player", "Times", "Count"}...],
    //  "tickers": [{"path", "main": true, "lines": [{"name", "shown", "y", "text"}...]}...]}
    static nlohmann::json Of(engine::Node* scene);
};
