/*
 * Maps a guide index to fixed display values or to the next index, and turns points and sizes into
 * the placement of bubble, window and tail; nothing is stored between calls.
 */
#include "game/screens/logic/GuideRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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
    return hideGold ? 5 : guideIndex + 1;
}

Tap OnTap(int guideIndex) {
    if (guideIndex == 4) return {5, true, true, false};
    if (guideIndex > 4) return {guideIndex + 1, false, false, true};
    return {guideIndex, false, false, false};
}

Point BubbleFor(Point p) {
    // A pointer at exactly y 0 counts as upper, so its bubble goes to -260.
    return {-p.X, p.Y >= 0 ? -260.f : 260.f};
}

float FittedWidth(float left, float right, float centreX) {
    // The farther side counts twice because the window stays centred: 0..100 around 40 gives reach
    // 60 and width 2 * (60 + 10 + 18) = 176.
    const float reach = std::max(std::fabs(left - centreX), std::fabs(right - centreX));
    return 2 * (reach + WindowMargin + WindowFeather);
}

float CornerDivisor(float width) {
    return width / WindowCorner;
}

Tail TailFor(Point bubble, Point bubbleSize, Point pointer, Point tailSize) {
    const float dx = pointer.X - bubble.X, dy = pointer.Y - bubble.Y;
    const bool up = dy > 0;
    constexpr float overlap = 6;  // the tail's base hides the bubble's ring there
    const float corner = tailSize.X / 2 + 24;
    // Never negative: a bubble narrower than its corners would otherwise hand clamp a low bound
    // above the high one.
    const float room = std::max(0.f, bubbleSize.X / 2 - corner);
    Tail t{};
    t.X = std::clamp(dx, -room, room);
    t.Y = (bubbleSize.Y / 2 + tailSize.Y / 2 - overlap) * (up ? 1.f : -1.f);
    // Straight down is 0 degrees, straight up 180; a pointer off to the side turns it.
    constexpr float toDegrees = 180 / std::numbers::pi_v<float>;
    const float base = up ? 180.f : 0.f;
    float turn = std::atan2(dx - t.X, up ? (dy - t.Y) : -(dy - t.Y)) * toDegrees;
    // Counter-clockwise swings a downward tail right but an upward one left, hence the flip: a
    // pointer 30 right of and 30 above the tail gives 45, then -45, clamped to -40, so 140
    // degrees.
    if (up) turn = -turn;
    t.Degrees = base + std::clamp(turn, -TailMaxTurn, TailMaxTurn);
    return t;
}

}  // namespace GuideRules
