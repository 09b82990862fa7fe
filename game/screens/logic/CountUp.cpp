/*
 * Moves the shown number from _from to _to by the share of launched icons that have landed or,
 * with none launched, by an eased timer; Landed and Advance both end in Step, which recomputes it.
 */
#include "game/screens/logic/CountUp.h"

#include <algorithm>

void CountUp::Set(double value) {
    _from = _to = _shown = value;
    _expected = _landed = 0;
    _since = 0;
}

void CountUp::Gain(double value) {
    // Icons still on their way from an earlier gain carry this one too.
    _expected = std::max(0, _expected - _landed);
    _landed = 0;
    _from = _shown;
    _to = value;
    _since = 0;
    // A drop shows at once, and Set zeroes the icon counts, so icons still in flight land without
    // effect.
    if (value < _shown) Set(value);
}

void CountUp::Launched(int count) {
    if (count > 0) _expected += count;
}

void CountUp::Landed() {
    if (_landed < _expected) ++_landed;
    Step();
}

void CountUp::Advance(float dt) {
    _since += dt;
    Step();
}

void CountUp::Step() {
    if (_shown == _to) return;
    if (_since >= GiveUp) {
        Set(_to);
        return;
    }
    double part = 0;
    if (_expected > 0) {
        // Going from 100 to 200 with 2 of 5 icons landed shows 140.
        part = static_cast<double>(_landed) / _expected;
    } else {
        const float t = std::clamp((_since - RollDelay) / RollSeconds, 0.f, 1.f);
        part = 1 - (1 - t) * (1 - t);  // eased out
    }
    _shown = part >= 1 ? _to : _from + (_to - _from) * part;
    if (part >= 1) _expected = _landed = 0;
}
