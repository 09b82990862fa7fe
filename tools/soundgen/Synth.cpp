/*
 * Computes sound one sample at a time and finishes the mixed result. Callers combine the envelope,
 * struck tones, noise and filter in a function that Take::Voice calls for each sample in time
 * order. Noise and LowPass carry state from call to call, so each voice needs its own and must
 * step it once per sample. Levelling and edge fades then work on the whole buffer, after the last
 * voice is mixed in.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>

namespace soundgen {

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

double Smooth(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double Envelope(double t, double dur, double attack, double decay, double release) {
    if (t < 0 || t >= dur) return 0;
    double a = attack > 0 ? Smooth(t / attack) : 1;
    // Decay counts from the end of the attack, where its factor is exactly 1, so the two join
    // without a jump.
    if (decay > 0 && t > attack) a *= std::exp(-(t - attack) / decay);
    if (release > 0) a *= Smooth((dur - t) / release);
    return a;
}

double Struck(double t, double freq, const std::vector<Partial>& partials) {
    double v = 0;
    for (const Partial& p : partials) {
        const double f = freq * p.Ratio;
        if (f >= 18000) continue;  // keep every partial well below the Nyquist limit
        v += p.Gain * std::exp(-t / p.Decay) * std::sin(TwoPi * f * t);
    }
    return v;
}

double Noise::Next() {
    // xorshift32: small, fast and the same everywhere.
    _state ^= _state << 13;
    // A state of zero would stay zero through all three shifts, so the seed must not be 0.
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<double>(_state) / 2147483648.0 - 1.0;
}

double LowPass::Process(double x, double cutoff) {
    // The factor stays between 0 and 1 for any cutoff from 0 up, so the output moves towards the
    // input and never overshoots it.
    const double k = 1.0 - std::exp(-TwoPi * cutoff / Take::SampleRateHz);
    _y += k * (x - _y);
    return _y;
}

Take::Take(double seconds, int channels, bool wrap)
    : _channels(channels), _frames(static_cast<std::size_t>(std::llround(seconds * SampleRateHz))),
      _wrap(wrap), _samples(_frames * static_cast<std::size_t>(channels), 0.f) {}

double Take::Peak() const {
    double p = 0;
    for (float s : _samples)
        p = std::max(p, static_cast<double>(std::fabs(s)));
    return p;
}

double Take::Rms() const {
    double sum = 0;
    for (float s : _samples)
        sum += static_cast<double>(s) * s;
    return _samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(_samples.size()));
}

void Take::Normalise(double targetRms, double peakCap) {
    const double rms = Rms(), peak = Peak();
    // A silent or empty take has no level to scale from and would divide by zero.
    if (rms <= 0 || peak <= 0) return;
    // The smaller gain wins: at RMS 0.1 and peak 0.8, targets 0.17 and 0.89 allow 1.7 and 1.1125,
    // so 1.1125 is used and the take stays below its target RMS.
    const double gain = std::min(targetRms / rms, peakCap / peak);
    for (float& s : _samples)
        s = static_cast<float>(s * gain);
}

void Take::FadeEdges(double in, double out) {
    const auto inFrames = static_cast<std::size_t>(in * SampleRateHz);
    const auto outFrames = static_cast<std::size_t>(out * SampleRateHz);
    for (std::size_t f = 0; f < _frames; ++f) {
        double g = 1;
        if (f < inFrames) g *= Smooth(static_cast<double>(f) / static_cast<double>(inFrames));
        const std::size_t fromEnd = _frames - 1 - f;
        if (fromEnd < outFrames) g *= Smooth(static_cast<double>(fromEnd) / static_cast<double>(outFrames));
        for (int c = 0; c < _channels; ++c)
            _samples[f * static_cast<std::size_t>(_channels) + c] *= static_cast<float>(g);
    }
}

}  // namespace soundgen
