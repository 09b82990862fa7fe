// Robert Penner's easing curves: t in [0, 1] -> eased progress (0 at 0, 1 at 1).
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Back curves use the overshoot 1.70158 unless given; elastic curves use period 0.3 (0.45 in-out).
float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

// "OutQuad", "InOutBack", ... -> curve; false when unknown.
bool ParseEase(const char* name, Ease& out);

}  // namespace engine
