// The background music "BGM": a quiet, gentle stereo loop of soft pads, marimba plucks, a
// round bass and light bells. It is rendered into a wrapping take, so the tails of the last
// notes ring on into the first bar and the loop has no seam.
#pragma once

#include "tools/soundgen/Synth.h"

namespace soundgen {

class Music {
public:
    static constexpr double Bpm = 100;
    static constexpr int Bars = 12;
    static double BarSeconds() { return 4 * 60.0 / Bpm; }
    static double LoopSeconds() { return Bars * BarSeconds(); }

    static Take Bgm();
};

}  // namespace soundgen
