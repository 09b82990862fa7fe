/*
 * Maps linear progress to eased progress with one closed formula per curve, and turns curve names
 * into enum values. Evaluate settles both ends before it picks a formula, so the formulas handle
 * only values strictly between 0 and 1. In-out curves join two scaled halves that meet at 0.5, and
 * the bounce family is built from one helper by mirroring.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {
namespace {
constexpr float Pi = std::numbers::pi_v<float>;

float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t, float s) {
    // Pins the ends exactly. Without this InExpo would start at 2^-10, about 0.001, and circular
    // curves could take the root of a negative number for t outside the range.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * Pi / 2);
    case Ease::OutSine:
        return std::sin(t * Pi / 2);
    case Ease::InOutSine:
        return -0.5f * (std::cos(Pi * t) - 1);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        // Runs ahead of linear: t = 0.5 gives -0.5 * -1.5 = 0.75.
        return -t * (t - 2);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic:
        // Both halves give 0.5 at the middle: 4 * 0.125, and -0.5 * 1 + 1.
        return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        float u = t - 1;
        return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8 * t * t * t * t;
        float u = t - 1;
        return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint: {
        float u = t - 1;
        return 1 + u * u * u * u * u;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16 * t * t * t * t * t;
        float u = t - 1;
        return 1 + 16 * u * u * u * u * u;
    }
    case Ease::InExpo:
        return std::pow(2.f, 10 * (t - 1));
    case Ease::OutExpo:
        return 1 - std::pow(2.f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: {
        float u = t - 1;
        return std::sqrt(1 - u * u);
    }
    case Ease::InOutCirc:
        return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                        : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
    case Ease::InElastic: {
        // q is a quarter period, which puts the sine at -1 when u = 0, so the curve lands on 1 at
        // t = 1.
        float p = 0.3f, q = p / 4, u = t - 1;
        return -(std::pow(2.f, 10 * u) * std::sin((u - q) * 2 * Pi / p));
    }
    case Ease::OutElastic: {
        float p = 0.3f, q = p / 4;
        return std::pow(2.f, -10 * t) * std::sin((t - q) * 2 * Pi / p) + 1;
    }
    case Ease::InOutElastic: {
        float p = 0.45f, q = p / 4, u = 2 * t - 1;
        if (u < 0) return -0.5f * std::pow(2.f, 10 * u) * std::sin((u - q) * 2 * Pi / p);
        return std::pow(2.f, -10 * u) * std::sin((u - q) * 2 * Pi / p) * 0.5f + 1;
    }
    case Ease::InBack:
        // Goes below 0 while t < s / (s + 1), about 0.63 for the default s; at t = 0.5 it gives
        // about -0.088. Callers must accept results outside [0, 1].
        return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
        float s2 = s * 1.525f, u = 2 * t;
        if (u < 1) return 0.5f * (u * u * ((s2 + 1) * u - s2));
        u -= 2;
        return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        // Each half squeezes a full bounce into half the time and height, the first one mirrored.
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) * 0.5f : OutBounce(2 * t - 1) * 0.5f + 0.5f;
    }
    return t;
}

bool ParseEase(const char* name, Ease& out) {
    // The order must match the Ease enum, because the index found is cast straight to it. A curve
    // added or moved there needs the same change here.
    static const char* names[] = {
        "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic", "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InElastic",  "OutElastic", "InOutElastic", "InBack",    "OutBack",    "InOutBack",
        "InBounce",  "OutBounce",  "InOutBounce"};
    for (int i = 0; i < static_cast<int>(sizeof(names) / sizeof(names[0])); ++i)
        if (std::strcmp(names[i], name) == 0) {
            out = static_cast<Ease>(i);
            return true;
        }
    // Matching is exact and case-sensitive; on failure `out` keeps its old value.
    return false;
}

}  // namespace engine
