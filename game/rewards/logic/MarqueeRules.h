// What the winner lines decide, as plain values: which line of the winners store shows next
// (and when the store must be refilled), a line's text row and colour, the channel picture, and
// how a band of lines scrolls (still for a moment, then up by one line, the top line wrapping
// to the bottom). Shared by the winners ticker, the ticker strips and the winners list.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace MarqueeRules {

// Where a line is shown; each form writes its own colour over the "#C" of the line text.
enum class Form {
    Ticker,  // the main screen's winners ticker
    Strip,   // the two-line strip inside other panels
    List,    // the winners list
};
std::string_view ColorOf(Form form);  // "#FFEA8F", "#E53E06", "#FFCC05"

constexpr int EarlyLineText = 71;  // "... earned ...", before level 3
constexpr int LateLineText = 108;  // "... withdrew ...", from level 3 on
int LineTextId(int level);
// `text` with every "#C" replaced by `color`.
std::string Colored(std::string_view text, std::string_view color);

constexpr int RefillMargin = 5;  // fewer unread lines than this: ask the service for more

struct LineChoice {
    bool Refill = false;  // ask the service for more lines
    int Line = -1;        // the store's line to show; -1: leave the line as it is (store empty)
    int NextIndex = 0;    // the reading position afterwards
};
// The next line, from the reading position `index` in a store of `count` lines: the unread
// line at `index` while there is one (the winners ticker, `advance`, then moves the position
// on); else a line drawn from all but the newest. `draw(n)` is uniform in 0 .. n-1.
LineChoice ChooseLine(int index, int count, bool advance, const std::function<int(int)>& draw);

// "Atlas/Pays/pay_" + the country's picture code + n (1-based).
std::string HeadPath(std::string_view pictureCode, int n);

// One refill at a time: a refill is asked for again only once the last one was answered or
// has been waited for `RefillWaitSeconds` (a failed request never answers).
struct RefillGate {
    static constexpr double RefillWaitSeconds = 5;  // game time
    double AskedAt = -std::numeric_limits<double>::infinity();
    bool MayAsk(double now) const { return now - AskedAt >= RefillWaitSeconds; }
    void Asked(double now) { AskedAt = now; }
    void Answered() { AskedAt = -std::numeric_limits<double>::infinity(); }
};

// ---- scrolling
constexpr float StopTime = 1.5f;    // seconds a line stands still
constexpr float ScrollSpeed = 150;  // units per second
constexpr float StripStep = 90;     // the strip's two lines, one window apart
constexpr float TickerStep = 110;   // the winners ticker's lines
constexpr int TickerLines = 15;

// Lines `Step` apart, the top one at height 0 in the window. After each pause they move up
// together until the top line reaches `Step`; it then wraps to the bottom, the others stop
// exactly one line higher than before, and the pause starts again.
struct Band {
    std::vector<float> Y;  // height of each line
    float Step = TickerStep;
    float StopRemain = StopTime;  // seconds of the pause left

    // `lines` lines at 0, -step, -2 step, ...
    static Band Of(int lines, float step);
    float Bottom() const { return -static_cast<float>(Y.size() - 1) * Step; }
    // Advances by `dt` seconds; the line that wrapped this frame, or -1. A long frame never
    // scrolls past the stop: the band waits there.
    int Advance(float dt);
};

}  // namespace MarqueeRules
