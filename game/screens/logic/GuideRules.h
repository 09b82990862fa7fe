// The tutorial's steps as plain values: what each step shows, where it points, and where a tap
// or a timer takes it. The step number is UserData.GuideIndex.
#pragma once

namespace GuideRules {

enum class Target { Cell, None, WithdrawButton, UndoButton };

struct Step {
    bool Open;        // false: the guide closes (any other step number)
    int TextId;       // the hint
    Target PointsAt;  // where the hand and the window go (None: they stay)
    bool ShowHand;
    bool ShowButton;     // the button over the window takes the tap (withdrawal step)
    bool FullScreenTap;  // a tap anywhere ends the step (Undo step)
    float WindowHeight;  // 0: unchanged
    float AutoSeconds;   // the step moves on by itself after this long (0: never)
};
Step StepFor(int guideIndex);

// Step 3 moves on after its pause: to the withdrawal step, or past it when gold is hidden.
int AfterResultPause(int guideIndex, bool hideGold);

struct Tap {
    int NewIndex;
    bool Close;           // the guide closes
    bool OpenWithdrawal;  // and the withdrawal screen opens
    bool Redraw;          // the guide redraws for the new step
};
// A tap on the guide's button (or the whole screen): nothing below step 4.
Tap OnTap(int guideIndex);

// The hint bubble sits opposite the pointer: mirrored across, below a pointer in the upper half.
struct Point {
    float X, Y;
};
Point BubbleFor(Point pointerAnchored);

// The window fits what it frames: the target with a little room around it, and the soft edge
// inside the window on top of that. Units are the mask's (design pixels).
constexpr float WindowMargin = 10;   // clear room around the target
constexpr float WindowFeather = 18;  // the soft edge, inside the window's outline
constexpr float WindowCorner = 34;   // the window's corner radius
// The width of a window centred at `centreX` that holds a target spanning `left`..`right`.
float FittedWidth(float left, float right, float centreX);
// The mask's corner setting (the hole's width over its corner radius) for a window this wide.
float CornerDivisor(float width);

// The hint bubble's tail, relative to the bubble's centre: on the edge that faces the pointer
// (the top when the pointer is above), slid towards it as far as the bubble's rounded corners
// allow, and turned to point at it (degrees counter-clockwise; the tail picture points down).
struct Tail {
    float X, Y;
    float Degrees;
};
constexpr float TailMaxTurn = 40;  // degrees either way from straight up or down
Tail TailFor(Point bubble, Point bubbleSize, Point pointer, Point tailSize);

constexpr float MaskDelay = 0.2f;  // the mask shows this long after the guide opens
constexpr float HandSwingDegrees = 10;
constexpr float HandSwingSeconds = 1;
constexpr int GuideCellDrawOrder = 700;  // the pointed-at cell is drawn above the mask

}  // namespace GuideRules
