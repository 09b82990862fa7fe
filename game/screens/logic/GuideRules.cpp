/*
 * Maps the tutorial's step number to fixed values and keeps no state, so the caller has to store
 * the returned index and act on the flags.
 */
#include "game/screens/logic/GuideRules.h"

namespace GuideRules {

Step StepFor(int guideIndex) {
    switch (guideIndex) {
    case 0:
        return {true, 56, Target::Cell, true, false, false, 220, 0};
    case 1:
    case 2:
        return {true, 57, Target::Cell, true, false, false, 220, 0};
    case 3:
        return {true, 58, Target::None, false, false, false, 0, 2};
    case 4:
        return {true, 59, Target::WithdrawButton, true, true, false, 130, 0};
    case 5:
        return {true, 60, Target::UndoButton, false, false, true, 188, 3};
    default:
        return {false, 0, Target::None, false, false, false, 0, 0};
    }
}

int AfterResultPause(int guideIndex, bool hideGold) {
    // From step 3 this gives 4, or 5 when gold is hidden.
    return hideGold ? 5 : guideIndex + 1;
}

Tap OnTap(int guideIndex) {
    if (guideIndex == 4) return {5, true, true, false};
    // Step 5 becomes 6, for which StepFor returns a closed step.
    if (guideIndex > 4) return {guideIndex + 1, false, false, true};
    return {guideIndex, false, false, false};
}

Point BubbleFor(Point p) {
    // A pointer at (100, 50) puts the bubble at (-100, -260).
    return {-p.X, p.Y >= 0 ? -260.f : 260.f};
}

}  // namespace GuideRules
