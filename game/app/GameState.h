// What the game is doing, as JSON for the tools that look at it from outside: the desktop's
// automation port and the browser game's test hooks read the same parts.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

#include <string>
#include <vector>

namespace GameState {

// The node of the board cell with `index` while it is in play, or nullptr.
engine::Node* CellNode(int index);
// The board: level, cells on the shelves (index, kind, layer, group, box and table slot, whether
// still flying or sliding into the box, covered and shown), the box's kinds, the tutorial's pointed cell, won
// or lost.
nlohmann::json Board();
// The player record as stored (payee details masked, board left out) with the country,
// language and whether the account flow has finished; null before the record exists.
nlohmann::json Player();
// The open panels, the mask and the pop tips; null before the panel manager exists.
nlohmann::json Panels();
// What the game still waits for: "service" (answers in flight), "queue" (completions not yet
// handed over), "host" (when `hostBusy`: a video that will report), "start-up" (the start-up
// routine or its loading screen).
std::vector<std::string> Pending(bool hostBusy = false);

}  // namespace GameState
