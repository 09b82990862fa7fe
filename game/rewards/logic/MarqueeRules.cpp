/*
 * Picks winner lines, colours their text and scrolls a band of them, working on plain values. The
 * caller keeps the reading position and the band between calls.
 */
#include "game/rewards/logic/MarqueeRules.h"

#include <algorithm>
#include <cmath>

namespace MarqueeRules {

std::string_view ColorOf(Form form) {
    switch (form) {
    case Form::Ticker:
        return "#FFEA8F";
    case Form::Strip:
        return "#E53E06";
    case Form::List:
        break;
    }
    return "#FFCC05";
}

int LineTextId(int level) {
    return level < 3 ? EarlyLineText : LateLineText;
}

std::string Colored(std::string_view text, std::string_view color) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '#' followed by anything but a capital C, or at the very end, is copied as it is.
        if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == 'C') {
            out.append(color);
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

LineChoice ChooseLine(int index, int count, bool advance, const std::function<int(int)>& draw) {
    index = std::max(index, 0);
    count = std::max(count, 0);
    LineChoice c;
    c.Refill = count < index + RefillMargin;
    c.NextIndex = index;
    if (index < count) {
        c.Line = index;
        if (advance) c.NextIndex = index + 1;
    } else if (count > 0) {
        // Read to the end: an older line again, never the newest (it was just shown).
        const int choices = std::max(count - 1, 1);
        c.Line = std::clamp(draw ? draw(choices) : 0, 0, choices - 1);
    }
    return c;
}

std::string HeadPath(std::string_view pictureCode, int n) {
    return "Atlas/Pays/pay_" + std::string(pictureCode) + std::to_string(n);
}

Band Band::Of(int lines, float step) {
    Band b;
    b.Step = step;
    for (int i = 0; i < lines; ++i)
        b.Y.push_back(-static_cast<float>(i) * step);
    return b;
}

int Band::Advance(float dt) {
    if (Y.empty()) return -1;
    // The remainder stays below 0 while the band scrolls, which is what lets the following calls
    // move it until a stop sets the pause again.
    StopRemain -= dt;
    if (StopRemain >= 0) return -1;
    const auto top = std::max_element(Y.begin(), Y.end());
    const float toStop = Step - *top;
    const float move = ScrollSpeed * dt;
    if (move < toStop) {
        for (float& y : Y)
            y += move;
        return -1;
    }
    // At the stop: every line one step up, exactly on its place, the top one to the bottom.
    for (float& y : Y)
        y = std::round((y + toStop) / Step) * Step;
    const int wrapped = static_cast<int>(top - Y.begin());
    Y[static_cast<std::size_t>(wrapped)] = Bottom();
    StopRemain = StopTime;
    return wrapped;
}

}  // namespace MarqueeRules
