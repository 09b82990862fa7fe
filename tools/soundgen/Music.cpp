#include "tools/soundgen/Music.h"

#include <array>

namespace soundgen {
namespace {

struct Chord {
    int Root;                  // MIDI note of the chord's root, octave 4
    std::array<int, 3> Tones;  // offsets of the triad from the root
};

// One chord per bar; the last bar leads back to the first, so the loop resolves.
const std::array<Chord, Music::Bars> Progression = {{
    {60, {0, 4, 7}},  // C
    {57, {0, 3, 7}},  // Am
    {53, {0, 4, 7}},  // F
    {55, {0, 4, 7}},  // G
    {60, {0, 4, 7}},  // C
    {64, {0, 3, 7}},  // Em
    {53, {0, 4, 7}},  // F
    {55, {0, 4, 7}},  // G
    {57, {0, 3, 7}},  // Am
    {53, {0, 4, 7}},  // F
    {62, {0, 3, 7}},  // Dm
    {55, {0, 4, 7}},  // G
}};

const std::vector<Partial>& Marimba() {
    static const std::vector<Partial> p = {{1, 1.0, 0.35}, {4, 0.18, 0.05}, {10, 0.03, 0.015}};
    return p;
}

const std::vector<Partial>& Bell() {
    static const std::vector<Partial> p = {{1, 1.0, 0.9}, {2, 0.3, 0.5}, {3, 0.1, 0.3}};
    return p;
}

}  // namespace

Take Music::Bgm() {
    const double bar = BarSeconds(), beat = bar / 4, eighth = beat / 2;
    Take t(LoopSeconds(), 2, true);

    for (int b = 0; b < Bars; ++b) {
        const Chord& c = Progression[static_cast<size_t>(b)];
        const double t0 = b * bar;

        // Pad: the triad, slow to swell and slow to fade, slightly detuned left and right.
        for (int k = 0; k < 3; ++k) {
            const double hz = NoteHz(c.Root + c.Tones[static_cast<size_t>(k)]);
            const double dur = bar + 1.2;
            for (int side = -1; side <= 1; side += 2) {
                const double f = hz * (1 + side * 0.0025);
                t.Voice(
                    t0, dur,
                    [&](double s) {
                        const double tone = std::sin(TwoPi * f * s) + 0.18 * std::sin(TwoPi * 2 * f * s) +
                                            0.05 * std::sin(TwoPi * 3 * f * s);
                        return Envelope(s, dur, 0.7, 0, 1.4) * tone *
                               (0.9 + 0.1 * std::sin(TwoPi * 0.3 * s + k));
                    },
                    side * 0.6, 0.045);
            }
        }

        // Bass: the root two octaves down on beats one and three.
        for (int q : {0, 2}) {
            const double hz = NoteHz(c.Root - 24 + (q == 2 && b % 2 == 1 ? 7 : 0));
            const double dur = beat * 1.8;
            t.Voice(
                t0 + q * beat, dur,
                [&](double s) {
                    return Envelope(s, dur, 0.01, 0.45, 0.2) *
                           (std::sin(TwoPi * hz * s) + 0.1 * std::sin(TwoPi * 2 * hz * s));
                },
                0, 0.16);
        }

        // Marimba: an arpeggio in eighths over the chord; every fourth bar turns it around.
        static const int patternA[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        static const int patternB[8] = {3, 2, 1, 2, 0, 2, 1, 0};
        const int* pattern = b % 4 == 3 ? patternB : patternA;
        for (int e = 0; e < 8; ++e) {
            const int idx = pattern[e];
            const int midi = c.Root + 12 + (idx == 3 ? 12 : c.Tones[static_cast<size_t>(idx)]);
            const double hz = NoteHz(midi);
            const double accent = e % 2 == 0 ? 1.0 : 0.7;
            const double dur = 0.9;
            t.Voice(
                t0 + e * eighth, dur,
                [&](double s) { return Envelope(s, dur, 0.002, 0, 0.25) * Struck(s, hz, Marimba()); }, -0.3,
                0.075 * accent);
        }

        // Bells: a few soft melody notes on top, answering each other every two bars.
        static const int melody[Bars][2] = {{7, 4}, {7, 3}, {4, 7}, {4, 2}, {7, 12}, {3, 7},
                                            {7, 4}, {2, 7}, {3, 7}, {4, 0}, {3, 7},  {4, 2}};
        for (int m = 0; m < 2; ++m) {
            const double hz = NoteHz(c.Root + 24 + melody[b][m]);
            const double dur = 1.8;
            t.Voice(
                t0 + (m == 0 ? 0.5 * beat : 2.5 * beat), dur,
                [&](double s) { return Envelope(s, dur, 0.004, 0, 0.5) * Struck(s, hz, Bell()); }, 0.35,
                0.05);
        }

        // A whisper of shaker on the off-beats keeps it moving.
        for (int e = 1; e < 8; e += 2) {
            Noise n(static_cast<std::uint32_t>(1000 + b * 8 + e));
            LowPass lp;
            t.Voice(
                t0 + e * eighth, 0.06,
                [&](double s) {
                    const double x = n.Next();
                    return (x - lp.Process(x, 5000)) * Envelope(s, 0.06, 0.004, 0.015, 0.02);
                },
                0.2, 0.03);
        }
    }
    // Quiet: music sits well under the effects.
    t.Normalise(0.07, 0.42);
    return t;
}

}  // namespace soundgen
