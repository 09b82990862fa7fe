// The small synthesiser the game's sounds are made with: a take of float samples that voices
// are mixed into (optionally wrapping around its end, for seamless music loops), click-free
// envelopes, struck tones built from decaying partials, and repeatable noise.
#pragma once

#include "tools/soundgen/Wav.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace soundgen {

constexpr double TwoPi = 2 * std::numbers::pi;

// Equal-tempered pitch of a MIDI note (69 = A4 = 440 Hz).
double NoteHz(double midi);

// Raised-cosine fade: 0 at x <= 0, 1 at x >= 1, smooth in between (no corner, so no click).
double Smooth(double x);

// A note's loudness at time t of a voice lasting `dur` seconds: raised-cosine attack, then an
// exponential decay with time constant `decay` (0 = hold), then a raised-cosine release that
// ends at exactly zero at `dur`.
double Envelope(double t, double dur, double attack, double decay, double release);

// One partial of a struck tone: frequency ratio to the fundamental, level, decay time constant.
struct Partial {
    double Ratio;
    double Gain;
    double Decay;
};

// A struck tone (marimba bar, bell, chime) at time t after the strike.
double Struck(double t, double freq, const std::vector<Partial>& partials);

// White noise from a fixed-seed generator: the same sequence on every run and machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9e3779b9u) : _state(seed) {}
    double Next();

private:
    std::uint32_t _state;
};

// A one-pole low-pass filter; `cutoff` in Hz may change from sample to sample.
class LowPass {
public:
    double Process(double x, double cutoff);

private:
    double _y = 0;
};

class Take {
public:
    // A silent take of `seconds`; a wrapping take mixes what runs past its end into its start.
    Take(double seconds, int channels, bool wrap = false);

    int Channels() const { return _channels; }
    std::size_t Frames() const { return _frames; }
    double Seconds() const { return static_cast<double>(_frames) / SampleRateHz; }
    std::vector<float>& Samples() { return _samples; }
    const std::vector<float>& Samples() const { return _samples; }

    // Mixes a voice: sample(t) for t from 0 to dur seconds, starting at `start`, panned
    // (-1 left .. 1 right, equal power) and scaled by gain.
    template <typename F> void Voice(double start, double dur, F&& sample, double pan = 0, double gain = 1) {
        const auto first = static_cast<long long>(std::llround(start * SampleRateHz));
        const auto count = static_cast<long long>(std::llround(dur * SampleRateHz));
        const double angle = (pan + 1) * std::numbers::pi / 4;
        const double gl = std::cos(angle) * gain, gr = std::sin(angle) * gain;
        for (long long i = 0; i < count; ++i) {
            const double v = sample(static_cast<double>(i) / SampleRateHz);
            long long f = first + i;
            if (_wrap)
                f = ((f % static_cast<long long>(_frames)) + static_cast<long long>(_frames)) %
                    static_cast<long long>(_frames);
            else if (f < 0 || f >= static_cast<long long>(_frames))
                continue;
            if (_channels == 1) {
                _samples[static_cast<std::size_t>(f)] += static_cast<float>(v * gain);
            } else {
                _samples[static_cast<std::size_t>(f) * 2] += static_cast<float>(v * gl * std::sqrt(2.0));
                _samples[static_cast<std::size_t>(f) * 2 + 1] += static_cast<float>(v * gr * std::sqrt(2.0));
            }
        }
    }

    double Peak() const;
    double Rms() const;
    // Scales to the RMS level `targetRms`, but never beyond the peak `peakCap`.
    void Normalise(double targetRms, double peakCap);
    // Raised-cosine fade-in and fade-out at the ends of the take.
    void FadeEdges(double in, double out);

    static constexpr int SampleRateHz = SampleRate;

private:
    int _channels;
    std::size_t _frames;
    bool _wrap;
    std::vector<float> _samples;
};

}  // namespace soundgen
