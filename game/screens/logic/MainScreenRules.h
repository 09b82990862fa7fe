// The main screen's decisions as plain values: what a tool button shows, what a tap on it
// does, when the withdrawal hint shows, how a gain reads, and the tall-screen layout.
#pragma once

#include <string>

namespace MainScreenRules {

constexpr int ToolAlreadyUsedTip = 85;  // each tool once per level
constexpr int NothingToShuffleTip = 68;
constexpr float TallScreenAspect = 2.0f;  // height / width from which the side buttons move up
constexpr float TallSideButtonsY = -170;  // their anchored y on such screens
constexpr float GoldTipSeconds = 3;       // the withdrawal hint's life
constexpr float PulseDelay = 0.6f;        // a gain pulses its counter after this long
constexpr float PulseScale = 0.8f;
constexpr float PulseStepSeconds = 0.06f;  // one way of a beat
constexpr int PulseLoops = 12;             // back and forth: six beats
constexpr float FloaterRise = 80;          // local y the gain floater rises to
constexpr float FloaterSeconds = 2;
constexpr float FloaterOffsetX = 30;  // the floater's icon sits right of the counter's icon
// The floater starts on the counter's upper edge (never over its number) and rises above it;
// its icon is a small copy of the counter's, its amount stands right beside it.
constexpr float FloaterIconScale = 0.5f;
constexpr float FloaterTextGap = 6;

// A tool button: "Add" while none is held, else the count.
struct ToolButton {
    bool ShowAdd;
    bool ShowCount;
    std::string Count;
};
ToolButton ToolButtonFor(int count);

// A tap on a tool button.
enum class ToolTap {
    AlreadyUsed,  // pop tip 85, nothing spent
    GetMore,      // the tool offer opens (none held)
    Use,          // the board is asked; on success one is spent and the tool marked used
};
ToolTap OnToolTap(bool usedThisLevel, int count);

bool IsTallScreen(float heightOverWidth);
// The withdrawal hint shows from level 3 on.
bool ShowsGoldTip(int level);
// "+50": the text of a coin gain's floater.
std::string CoinGainText(double addCoin);

}  // namespace MainScreenRules
