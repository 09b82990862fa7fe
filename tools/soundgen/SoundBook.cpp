#include "tools/soundgen/SoundBook.h"

#include <cstdio>

namespace soundgen {
namespace {

// One loudness for all effects; the peak cap keeps short, spiky sounds from clipping.
constexpr double EffectRms = 0.17;
constexpr double EffectPeak = 0.89;

Take Finish(Take t) {
    t.FadeEdges(0.002, 0.012);
    t.Normalise(EffectRms, EffectPeak);
    return t;
}

// A bright, nearly harmonic chime: the fundamental carries it, so it is heard at its pitch.
const std::vector<Partial>& Chime() {
    static const std::vector<Partial> p = {{1, 1.0, 0.32}, {2, 0.38, 0.18}, {3, 0.14, 0.1}, {4, 0.07, 0.07}};
    return p;
}

// A marimba-like bar: strong fundamental, a quick bright overtone at four times.
const std::vector<Partial>& Marimba() {
    static const std::vector<Partial> p = {{1, 1.0, 0.28}, {4, 0.22, 0.04}, {10, 0.05, 0.015}};
    return p;
}

// A bell with its slightly stretched overtones, for sparkles.
const std::vector<Partial>& Bell() {
    static const std::vector<Partial> p = {
        {1, 1.0, 0.5}, {2.01, 0.5, 0.3}, {3.02, 0.25, 0.18}, {4.16, 0.15, 0.1}};
    return p;
}

void Strike(Take& t, double start, double midi, const std::vector<Partial>& partials, double dur,
            double gain) {
    const double hz = NoteHz(midi);
    t.Voice(
        start, dur, [&](double s) { return Envelope(s, dur, 0.003, 0, 0.03) * Struck(s, hz, partials); }, 0,
        gain);
}

// Filtered noise whose brightness sweeps from f0 to f1 Hz: an air rush.
void Whoosh(Take& t, double start, double dur, double f0, double f1, double gain, std::uint32_t seed) {
    Noise n(seed);
    LowPass lp, lp2;
    t.Voice(
        start, dur,
        [&](double s) {
            const double x = s / dur;
            const double cutoff = f0 * std::pow(f1 / f0, x);
            const double v = lp2.Process(lp.Process(n.Next(), cutoff), cutoff);
            return v * std::sin(std::numbers::pi * x) * 3.0;
        },
        0, gain);
}

}  // namespace

std::vector<std::string> SoundBook::Names() {
    std::vector<std::string> names = {"Click_Button", "Click_Goods", "Props_01", "Props_02"};
    for (int i = 1; i <= 11; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Goods_Combo_%02d", i);
        names.emplace_back(buf);
    }
    for (const char* n :
         {"GetCoin", "Challenge_Success", "Challenge_Failed", "Level_Changes", "Special_panels"})
        names.emplace_back(n);
    return names;
}

Take SoundBook::Make(const std::string& name) {
    if (name == "Click_Button") return ClickButton();
    if (name == "Click_Goods") return ClickGoods();
    if (name == "Props_01") return PropsUndoRemove();
    if (name == "Props_02") return PropsShuffle();
    if (name.rfind("Goods_Combo_", 0) == 0) return Combo(std::stoi(name.substr(12)));
    if (name == "GetCoin") return GetCoin();
    if (name == "Challenge_Success") return ChallengeSuccess();
    if (name == "Challenge_Failed") return ChallengeFailed();
    if (name == "Level_Changes") return LevelChanges();
    if (name == "Special_panels") return SpecialPanels();
    return Take(0, 1);
}

double SoundBook::ComboHz(int step) {
    static const int degrees[] = {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17};
    const int i = step < 1 ? 0 : step > 11 ? 10 : step - 1;
    return NoteHz(72 + degrees[i]);
}

Take SoundBook::ClickButton() {
    // A soft round "pop": a sine that drops quickly in pitch.
    Take t(0.12, 1);
    double phase = 0;
    t.Voice(0, 0.12, [&](double s) {
        const double hz = 620 + 700 * std::exp(-s / 0.012);
        phase += TwoPi * hz / Take::SampleRateHz;
        return Envelope(s, 0.12, 0.0015, 0.028, 0.02) * (std::sin(phase) + 0.25 * std::sin(2 * phase));
    });
    return Finish(std::move(t));
}

Take SoundBook::ClickGoods() {
    // A light wooden "tock" as an item is picked off the shelf.
    Take t(0.16, 1);
    static const std::vector<Partial> wood = {{1, 1.0, 0.035}, {2.57, 0.45, 0.018}, {4.1, 0.2, 0.01}};
    Noise n(7);
    LowPass lp;
    t.Voice(0, 0.16, [&](double s) {
        const double knock = Struck(s, 760 * (1 + 0.06 * std::exp(-s / 0.01)), wood);
        const double tap = lp.Process(n.Next(), 3000) * std::exp(-s / 0.004) * 1.5;
        return Envelope(s, 0.16, 0.001, 0, 0.03) * (knock + tap);
    });
    return Finish(std::move(t));
}

Take SoundBook::PropsUndoRemove() {
    // A quick swish and three rising sparkles: something was lifted away.
    Take t(0.7, 1);
    Whoosh(t, 0, 0.45, 300, 5000, 0.8, 11);
    Strike(t, 0.14, 88, Bell(), 0.5, 0.35);
    Strike(t, 0.22, 91, Bell(), 0.45, 0.32);
    Strike(t, 0.30, 96, Bell(), 0.4, 0.3);
    return Finish(std::move(t));
}

Take SoundBook::PropsShuffle() {
    // Goods being shuffled: a run of little rattles, then a rising glide and a chime.
    Take t(1.0, 1);
    for (int i = 0; i < 9; ++i) {
        Noise n(100 + i);
        LowPass lp, lp2, low;
        const double cutoff = 1800 + 250 * (i % 4);
        t.Voice(
            0.03 + i * 0.065, 0.05,
            [&](double s) {
                const double x = n.Next();
                const double soft = lp2.Process(lp.Process(x, cutoff), cutoff);
                const double band = soft - low.Process(soft, cutoff * 0.3);
                return band * Envelope(s, 0.05, 0.002, 0.012, 0.01) * 8.0;
            },
            0, 0.7 + 0.06 * (i % 3));
    }
    double phase = 0;
    t.Voice(
        0.25, 0.55,
        [&](double s) {
            const double hz = 500 * std::pow(3.2, s / 0.55);
            phase += TwoPi * hz / Take::SampleRateHz;
            return Envelope(s, 0.55, 0.05, 0, 0.2) * std::sin(phase) * (0.8 + 0.2 * std::sin(TwoPi * 18 * s));
        },
        0, 0.35);
    Strike(t, 0.72, 91, Chime(), 0.28, 0.45);
    return Finish(std::move(t));
}

Take SoundBook::Combo(int step) {
    // The combo chime: one clear note per step, each step higher than the last, with a
    // quieter octave sparkle so quick clears sound brighter and brighter.
    const double hz = ComboHz(step);
    Take t(0.6, 1);
    t.Voice(0, 0.6, [&](double s) { return Envelope(s, 0.6, 0.003, 0, 0.08) * Struck(s, hz, Chime()); });
    t.Voice(
        0.09, 0.45, [&](double s) { return Envelope(s, 0.45, 0.005, 0, 0.08) * Struck(s, hz * 2, Chime()); },
        0, 0.22);
    return Finish(std::move(t));
}

Take SoundBook::GetCoin() {
    // Two quick bright notes, the second one ringing out: a coin lands.
    Take t(0.45, 1);
    static const std::vector<Partial> coin = {{1, 1.0, 0.25}, {3, 0.28, 0.12}, {5, 0.1, 0.06}};
    t.Voice(0, 0.08,
            [&](double s) { return Envelope(s, 0.08, 0.002, 0, 0.01) * Struck(s, NoteHz(83), coin); });
    t.Voice(0.07, 0.38,
            [&](double s) { return Envelope(s, 0.38, 0.002, 0, 0.12) * Struck(s, NoteHz(88), coin); });
    return Finish(std::move(t));
}

Take SoundBook::ChallengeSuccess() {
    // A happy rising arpeggio ending on a ringing major chord.
    Take t(1.5, 1);
    const double arp[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        Strike(t, i * 0.11, arp[i], Marimba(), 0.5, 0.8);
    for (double m : {72.0, 76.0, 79.0, 84.0})
        Strike(t, 0.5, m, Bell(), 1.0, 0.35);
    Strike(t, 0.62, 96, Bell(), 0.8, 0.15);
    Strike(t, 0.74, 100, Bell(), 0.7, 0.12);
    return Finish(std::move(t));
}

Take SoundBook::ChallengeFailed() {
    // Three soft notes sliding down, the last one sagging: a gentle "oh no".
    Take t(1.3, 1);
    const double notes[] = {67, 63, 60};
    for (int i = 0; i < 3; ++i) {
        const double start = i * 0.3, dur = i == 2 ? 0.95 : 0.34;
        double phase = 0;
        t.Voice(start, dur, [&, i](double s) {
            const double sag = i == 2 ? -0.6 * Smooth((s - 0.2) / 0.6) : 0;
            const double vib = 0.12 * std::sin(TwoPi * 5.5 * s) * Smooth(s / 0.25);
            phase += TwoPi * NoteHz(notes[i] + sag + vib) / Take::SampleRateHz;
            const double tone = std::sin(phase) + std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25;
            return Envelope(s, dur, 0.02, i == 2 ? 0.5 : 0, 0.08) * tone;
        });
    }
    return Finish(std::move(t));
}

Take SoundBook::LevelChanges() {
    // The board changes: an airy sweep and two rising chime notes.
    Take t(0.9, 1);
    Whoosh(t, 0, 0.6, 250, 3500, 0.7, 23);
    Strike(t, 0.2, 79, Chime(), 0.5, 0.6);
    Strike(t, 0.36, 84, Chime(), 0.54, 0.6);
    return Finish(std::move(t));
}

Take SoundBook::SpecialPanels() {
    // A special reward: a fast glittering run up a pentatonic scale over a soft swell.
    Take t(1.3, 1);
    const int run[] = {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24};
    for (int i = 0; i < 11; ++i)
        Strike(t, i * 0.045, 79 + run[i], Bell(), 0.7, 0.3);
    for (double m : {67.0, 71.0, 74.0}) {
        const double hz = NoteHz(m);
        t.Voice(
            0, 1.3,
            [&](double s) {
                return Envelope(s, 1.3, 0.35, 0, 0.6) *
                       (std::sin(TwoPi * hz * s) + 0.2 * std::sin(TwoPi * 2 * hz * s));
            },
            0, 0.12);
    }
    Noise n(31);
    LowPass lp;
    t.Voice(0.1, 1.0, [&](double s) {
        const double x = n.Next();
        return (x - lp.Process(x, 6000)) * Envelope(s, 1.0, 0.05, 0.3, 0.2) * 0.5;
    });
    return Finish(std::move(t));
}

}  // namespace soundgen
