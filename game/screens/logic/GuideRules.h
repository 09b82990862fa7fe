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

constexpr float MaskDelay = 0.2f;  // the mask shows this long after the guide opens
constexpr float HandSwingDegrees = 10;
constexpr float HandSwingSeconds = 1;
constexpr int GuideCellDrawOrder = 700;  // the pointed-at cell is drawn above the mask

}  // namespace GuideRules
