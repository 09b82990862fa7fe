// The game's sounds as the build writes them: every name the game plays exists as 16-bit PCM
// WAV, effects are short, start and stop in silence and share one loudness, nothing clips,
// the combo chime climbs with each step, and the music loops without a seam.
#include "GeneratedFiles.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// unistd.h does not declare environ on every platform, so it is declared here; the generator test
// hands it to posix_spawn to give the child this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using toolstest::LoadSound;
using toolstest::Sound;

// The tests that cover the effects take their list from here, so a new effect needs a name here to
// be checked. The %02d pads the combo steps, giving Goods_Combo_01 up to Goods_Combo_11.
std::vector<std::string> EffectNames() {
    std::vector<std::string> names = {"Click_Button",     "Click_Goods",   "Props_01",
                                      "Props_02",         "GetCoin",       "Challenge_Success",
                                      "Challenge_Failed", "Level_Changes", "Special_panels"};
    for (int i = 1; i <= 11; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Goods_Combo_%02d", i);
        names.emplace_back(buf);
    }
    return names;
}

fs::path SoundFile(const std::string& name) {
    return toolstest::ResourceDir() / "Audios" / (name + ".wav");
}

// Each file is read once for all the tests.
const Sound& Load(const std::string& name) {
    // The returned references stay valid while later names are added, because inserting into a
    // std::map never moves its existing entries.
    static std::map<std::string, Sound> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        auto s = LoadSound(SoundFile(name));
        // A file that cannot be loaded is cached as an empty Sound, so the tests have to check
        // Channels or Samples before they measure anything.
        it = cache.emplace(name, s ? std::move(*s) : Sound{}).first;
    }
    return it->second;
}

// Root mean square of samples from up to but not including to. The end is clamped to the size, so
// the default runs to the last sample, and an empty or reversed range gives 0 instead of dividing
// by zero.
double Rms(const std::vector<double>& x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += x[i] * x[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// Takes a ratio of amplitudes, not of powers, hence 20 and not 10: a ratio of 2 is about 6 dB. A
// silent sound gives minus infinity, which fails the limits on the absolute difference.
double Db(double ratio) {
    return 20 * std::log10(ratio);
}

TEST(GeneratedSounds, EveryNameTheGamePlaysIsAPcmWaveOfTheRightLength) {
    for (const std::string& name : EffectNames()) {
        const Sound& s = Load(name);
        // ASSERT ends the whole test at the first missing file, so the names after it are not
        // looked at in that run.
        ASSERT_GT(s.Channels, 0) << SoundFile(name) << " is missing or not a WAV file";
        EXPECT_EQ(s.Format, 1) << name << " is not PCM";
        EXPECT_EQ(s.BitsPerSample, 16) << name;
        EXPECT_EQ(s.SampleRate, 44100) << name;
        EXPECT_EQ(s.Channels, 1) << name << ": effects are mono";
        EXPECT_GE(s.Seconds(), 0.1) << name;
        EXPECT_LE(s.Seconds(), 1.5) << name;
    }
    const Sound& bgm = Load("BGM");
    ASSERT_GT(bgm.Channels, 0) << "BGM is missing or not a WAV file";
    EXPECT_EQ(bgm.BitsPerSample, 16);
    EXPECT_EQ(bgm.SampleRate, 44100);
    EXPECT_LE(bgm.Channels, 2);
    EXPECT_GE(bgm.Seconds(), 20.0);
    EXPECT_LE(bgm.Seconds(), 40.0);
}

TEST(GeneratedSounds, NothingClipsAndEffectsStartAndStopInSilence) {
    std::vector<std::string> all = EffectNames();
    all.push_back("BGM");
    for (const std::string& name : all) {
        const Sound& s = Load(name);
        ASSERT_FALSE(s.Samples.empty()) << name;
        int peak = 0;
        // Widening to int before abs matters for -32768, whose positive value does not fit in 16
        // bits.
        for (std::int16_t v : s.Samples)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32440) << name << " reaches full scale (clips)";  // 32440 = -0.09 dBFS
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        // The music is exempt because it repeats: its ends only have to meet each other, which the
        // loop test checks.
        if (name == "BGM") continue;
        // A sound that starts or stops away from zero clicks.
        const auto x = s.Channel(0);
        EXPECT_LT(std::fabs(x.front()), 0.01) << name << " starts with a click";
        EXPECT_LT(std::fabs(x.back()), 0.01) << name << " ends with a click";
        // A loud wave can happen to cross zero at its very last sample, so the final 64 samples
        // (about 1.5 ms at 44100 Hz) must be quiet as a group too.
        EXPECT_LT(Rms(x, x.size() - 64), 0.01) << name << " is cut off at its end";
    }
}

TEST(GeneratedSounds, EffectsShareOneLoudnessAndTheMusicStaysUnderThem) {
    std::vector<double> levels;
    for (const std::string& name : EffectNames())
        levels.push_back(Rms(Load(name).Channel(0)));
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    // The median keeps one stray effect from shifting the reference for the others. With 20
    // effects this is sorted[10], the upper of the two middle values. A sorted copy is used
    // because levels must stay in the order of names for the messages below.
    const double median = sorted[sorted.size() / 2];
    const auto names = EffectNames();
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_LT(std::fabs(Db(levels[i] / median)), 6.0)
            << names[i] << " is " << Db(levels[i] / median) << " dB away from the other effects";
    const Sound& bgm = Load("BGM");
    ASSERT_GT(bgm.Channels, 0);
    // -4 dB means that the music's RMS stays below about 0.63 of the median effect.
    EXPECT_LT(Db(Rms(bgm.Channel(0)) / median), -4.0) << "the music is as loud as the effects";
}

// Fundamental frequency of a window of x by normalised autocorrelation: the shortest lag
// whose correlation comes close to the best one (so an octave below is not picked instead).
double Fundamental(const std::vector<double>& x, size_t from, size_t len, int rate) {
    // The lags cover pitches from about 120 to 2500 Hz; at 44100 Hz that is 17 to 367 samples. One
    // lag beyond maxLag is computed as well, so that the last candidate has a right-hand
    // neighbour.
    const int minLag = rate / 2500, maxLag = rate / 120;
    std::vector<double> r(static_cast<size_t>(maxLag) + 2, 0.0);
    double best = 0;
    for (int lag = minLag; lag <= maxLag + 1; ++lag) {
        double num = 0, e0 = 0, e1 = 0;
        for (size_t i = from; i < from + len; ++i) {
            num += x[i] * x[i + static_cast<size_t>(lag)];
            e0 += x[i] * x[i];
            e1 += x[i + static_cast<size_t>(lag)] * x[i + static_cast<size_t>(lag)];
        }
        // Dividing by the energy of both windows keeps a decaying note from favouring short lags
        // merely because they overlap louder samples. The small constant avoids 0/0 on silence.
        r[static_cast<size_t>(lag)] = num / std::sqrt(e0 * e1 + 1e-12);
        best = std::max(best, r[static_cast<size_t>(lag)]);
    }
    for (int lag = minLag + 1; lag <= maxLag; ++lag) {
        const double a = r[static_cast<size_t>(lag - 1)], b = r[static_cast<size_t>(lag)],
                     c = r[static_cast<size_t>(lag + 1)];
        // A tone with a period of 100 samples also correlates well at 200 and 300. Scanning
        // upwards and taking the first local peak within 90% of the best picks 100.
        if (b >= 0.9 * best && b >= a && b >= c) {
            // Parabolic interpolation around the peak for a sub-sample lag.
            const double shift = (a - c) / (2 * (a - 2 * b + c) - 1e-12);
            return rate / (lag + (std::isfinite(shift) ? shift : 0));
        }
    }
    return 0;
}

TEST(GeneratedSounds, TheComboChimeRisesWithEveryStep) {
    std::vector<double> pitch;
    for (int step = 1; step <= 11; ++step) {
        char name[32];
        std::snprintf(name, sizeof name, "Goods_Combo_%02d", step);
        const Sound& s = Load(name);
        ASSERT_GT(s.Channels, 0) << name;
        const auto x = s.Channel(0);
        // 20 to 80 ms after the strike: past the attack, while the note rings clearly.
        const double f = Fundamental(x, static_cast<size_t>(0.02 * s.SampleRate),
                                     static_cast<size_t>(0.06 * s.SampleRate), s.SampleRate);
        ASSERT_GT(f, 0) << name << " has no clear pitch";
        pitch.push_back(f);
    }
    // Each step must rise by more than half a semitone, a factor of about 1.029: after 440 Hz the
    // next has to exceed roughly 453 Hz. Ten such minimal steps would not reach an octave, so the
    // total climb is checked separately.
    for (size_t i = 1; i < pitch.size(); ++i)
        EXPECT_GT(pitch[i], pitch[i - 1] * std::pow(2.0, 0.5 / 12))
            << "step " << i + 1 << " (" << pitch[i] << " Hz) is not above step " << i << " (" << pitch[i - 1]
            << " Hz)";
    EXPECT_GT(pitch.back() / pitch.front(), 2.0) << "the climb spans less than an octave";
    EXPECT_GT(pitch.front(), 200.0);
    EXPECT_LT(pitch.back(), 2500.0);
}

TEST(GeneratedSounds, TheMusicLoopsWithoutASeam) {
    const Sound& bgm = Load("BGM");
    ASSERT_GT(bgm.Channels, 0);
    for (int c = 0; c < bgm.Channels; ++c) {
        const auto x = bgm.Channel(c);
        // The step from the last sample back to the first is an ordinary one, not a jump.
        std::vector<double> steps(x.size() - 1);
        for (size_t i = 1; i < x.size(); ++i)
            steps[i - 1] = std::fabs(x[i] - x[i - 1]);
        // For 881,999 steps this is index 873,179. nth_element puts the right value there without
        // a full sort; it shuffles steps, which is fine since their order is no longer needed.
        auto p99 = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
        std::nth_element(steps.begin(), p99, steps.end());
        const double typical = *p99;
        EXPECT_LE(std::fabs(x.front() - x.back()), typical) << "channel " << c << " jumps at the loop point";
        // No fade at either end: the level just before and just after the seam matches the piece.
        const size_t half = static_cast<size_t>(bgm.SampleRate) / 2;
        // Half a second at each end is compared with the whole channel. The 0.4 factor allows a
        // passage about 8 dB quieter than average.
        const double whole = Rms(x), head = Rms(x, 0, half), tail = Rms(x, x.size() - half);
        EXPECT_GT(head, whole * 0.4) << "the music fades in";
        EXPECT_GT(tail, whole * 0.4) << "the music fades out";
        EXPECT_LT(std::fabs(Db(head / tail)), 6.0) << "the level changes across the loop point";
    }
}

TEST(GeneratedSounds, TheGeneratorWritesTheSameSoundsEveryRun) {
    const ScratchDir dir("soundgen");
    const std::string exe = std::string(SHELFMATCH_BINARY_DIR) + "/tools/soundgen/soundgen";
    // Both outputs go to the scratch directory, leaving the build's own files untouched as the
    // reference for the comparison.
    std::vector<std::string> args = {exe, "--out", (dir / "Audios").string(), "--manifest",
                                     (dir / "m").string()};
    // argv holds pointers into the strings of args, so args must not change or go away before the
    // spawn. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ), 0) << exe;
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS only means something after a normal exit, so WIFEXITED is tested first; a child
    // killed by a signal fails here as well.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "soundgen failed";
    std::vector<std::string> all = EffectNames();
    all.push_back("BGM");
    for (const std::string& name : all)
        EXPECT_EQ(toolstest::ReadText(dir / "Audios" / (name + ".wav")), toolstest::ReadText(SoundFile(name)))
            << name << " differs between runs (or the build's copy is stale)";
}

}  // namespace
