#include "game/screens/logic/MainScreenRules.h"
#include "engine/text/NumberText.h"

#include <cmath>

namespace MainScreenRules {

ToolButton ToolButtonFor(int count) {
    return {count <= 0, count > 0, std::to_string(count)};
}

ToolTap OnToolTap(bool usedThisLevel, int count) {
    if (usedThisLevel) return ToolTap::AlreadyUsed;
    if (count <= 0) return ToolTap::GetMore;
    return ToolTap::Use;
}

bool IsTallScreen(float heightOverWidth) {
    // The tolerance lets a ratio that rounding left just under 2, such as 1.9999995, still count
    // as tall.
    return heightOverWidth >= TallScreenAspect - 1e-6f;
}

bool ShowsGoldTip(int level) {
    return level > 2;
}

std::string CoinGainText(double addCoin) {
    // A plain number: 50 shows as "+50", a fraction keeps its shortest form.
    // (appended: g++ 12 at -O2 warns falsely, -Wrestrict, about "literal" + a temporary string)
    return std::string("+").append(std::isfinite(addCoin) ? engine::NumberText(addCoin) : std::string());
}

}  // namespace MainScreenRules
