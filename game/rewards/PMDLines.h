// What the winners ticker and the ticker strips share: the next winner line from the winners
// store (asking the service for more while few unread lines are left, one request at a time),
// a line's text in the colour of its form, and the channel picture beside a line. Kept by the
// scene's hub (ScreenHub::Scoped<PMDLines>()): a new scene starts with a fresh refill gate.
#pragma once

#include "game/net/PMDS2C.h"
#include "game/rewards/logic/MarqueeRules.h"

#include <optional>
#include <random>
#include <string>

namespace engine {
class Image;
}
class ScreenContext;

class PMDLines {
public:
    // The text of the next line for `form`, or nothing while the store is empty. `advance`:
    // the winners ticker, which reads the store in order and moves its position on.
    std::optional<std::string> Next(MarqueeRules::Form form, bool advance);
    // Text 71 or 108 (by the player's level) in the form's colour, with the player, the levels
    // and the gold in the player's currency.
    static std::string Text(const PMDS2CData& line, MarqueeRules::Form form);
    // A channel picture of the player's country, drawn at random; an unknown picture leaves
    // the old one.
    void SetHead(engine::Image* head);

private:
    void Refill();

    std::mt19937 _random{std::random_device{}()};
    MarqueeRules::RefillGate _gate;
};
