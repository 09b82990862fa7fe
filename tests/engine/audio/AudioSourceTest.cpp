/*
 * Checks that playback state follows time, first on a silent output whose voices move with engine
 * time and then on the device path, which runs on the wall clock. The silent tests step time by
 * hand and so can check positions inside a clip, while the device tests poll or use clips too long
 * to end during the checks. Both fixtures open the output before a test loads its clips and close
 * it afterwards. One further case opens the output with no device to find and puts back the
 * process settings it changed.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CoreState.h"
#include "engine/time/Time.h"
#include "tests/engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using engine::Audio;
using engine::AudioSource;
using engine::Time;

namespace {

class SilentAudio : public ::testing::Test {
protected:
    // Built anew for each test, since the framework makes a new fixture object every time, so no
    // test sees another's WAV files.
    testaudio::TempDir Dir{"sm-audio"};
    void SetUp() override {
        engine::CoreState::Reset();
        Audio::Open(Audio::Mode::Silent);
        testaudio::WriteTone(Dir.Path / "half.wav", 0.5);
    }
    void TearDown() override { Audio::Close(); }
    // Splits the time into steps: 0.45 s becomes four of 0.1 s and one of about 0.05 s. Repeated
    // subtraction leaves rounding residue, so the loop ends at 1e-9 rather than at exactly zero.
    void Advance(double seconds) {
        // Frames of 0.1 s at most, as a running game would step.
        while (seconds > 1e-9) {
            double dt = seconds > 0.1 ? 0.1 : seconds;
            Time::Advance(static_cast<float>(dt));
            seconds -= dt;
        }
    }
};

// Brackets the end of a 0.5 s clip: at 0.45 s the voice still plays, at 0.51 s it has ended. The
// last 0.45 s would run past the end if the second Play did not begin from zero.
TEST_F(SilentAudio, VoiceLastsExactlyAsLongAsItsClip) {
    auto clip = Audio::LoadFile(Dir.Path / "half.wav");
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->Duration(), 0.5, 1e-4);
    AudioSource source;
    source.Clip = clip;
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.45);
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.06);
    EXPECT_FALSE(source.IsPlaying());
    // Played again after it ran out, it starts over.
    source.Play();
    Advance(0.45);
    EXPECT_TRUE(source.IsPlaying());
}

// The 10 s spent paused must not count towards the clip. After 0.2 s and 0.25 s of sound the place
// is 0.45 s, and a further 0.1 s passes the end at 0.5 s. Had the repeated Play restarted the
// clip, the source would be only 0.1 s in and the last check would fail.
TEST_F(SilentAudio, PauseHoldsThePlaceAndPlayResumesIt) {
    AudioSource source;
    source.Clip = Audio::LoadFile(Dir.Path / "half.wav");
    source.Play();
    Advance(0.2);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    Advance(10);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Advance(0.25);  // 0.45 s heard in all
    EXPECT_TRUE(source.IsPlaying());
    // Play while playing carries on instead of restarting.
    source.Play();
    Advance(0.1);
    EXPECT_FALSE(source.IsPlaying());
}

// Both sources share one clip but start 0.3 s apart. At 0.6 s the looping one has gone past the
// clip's end and still plays, while the other is at 0.3 s. Another 60 s ends the second and not
// the first. Stop leaves a source neither playing nor paused.
TEST_F(SilentAudio, LoopPlaysUntilStoppedAndTwoSourcesAreIndependent) {
    auto clip = Audio::LoadFile(Dir.Path / "half.wav");
    AudioSource music;
    music.Clip = clip;
    music.Loop = true;
    AudioSource effect;
    effect.Clip = clip;
    music.Play();
    Advance(0.3);
    effect.Play();
    Advance(0.3);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(effect.IsPlaying());
    Advance(60);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(effect.IsPlaying());
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsPaused());
}

// The source loops, so it cannot have run out by itself; only the second Open explains the ended
// voice. The same source and clip then play again without being reloaded.
TEST_F(SilentAudio, ReopeningTheOutputEndsEveryVoice) {
    AudioSource music;
    music.Clip = Audio::LoadFile(Dir.Path / "half.wav");
    music.Loop = true;
    music.Play();
    Audio::Open(Audio::Mode::Silent);
    EXPECT_FALSE(music.IsPlaying());
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(SilentAudio, ResourceLookupTellsMissingFromUnreadable) {
    std::filesystem::create_directories(Dir.Path / "Audios");
    testaudio::WriteTone(Dir.Path / "Audios" / "Ding.wav", 0.1);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything tries to load it.
    std::ofstream(Dir.Path / "Audios" / "Broken.wav") << "not a sound";
    engine::Resources::SetRoots({Dir.Path});
    engine::LogCapture log;

    // Resource names are given relative to the root and without the extension.
    auto ding = Audio::LoadResource("Audios/Ding");
    ASSERT_TRUE(ding);
    EXPECT_NEAR(ding->Duration(), 0.1, 1e-3);
    EXPECT_FALSE(Audio::LoadResource("Audios/Nothing"));
    // Checked before the broken file is loaded, which shows that a missing resource returns
    // nothing and logs no error. The one error counted below therefore belongs to the unreadable
    // file.
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_FALSE(Audio::LoadResource("Audios/Broken"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("Broken.wav"));
    engine::CoreState::Reset();
}

// A machine with no sound output at all (a server, CI) is expected, not a fault: the sounds stay
// silent and the development log says so, the error log nothing.
TEST(AudioOutput, NoSoundOutputAtAllIsSilentWithoutAnErrorLine) {
    std::error_code ec;
    // The skip comes before the environment is touched, so there is nothing to restore on this
    // path. The error code overload keeps a failed lookup from throwing.
    if (std::filesystem::exists("/dev/snd", ec)) GTEST_SKIP() << "this machine has a sound card";
    testaudio::TempDir runtime("sm-audio-runtime");  // no sound server's socket in it
    // A null value means the variable is to be unset for the test.
    const std::pair<const char*, const char*> environment[] = {
        {"SDL_AUDIODRIVER", nullptr}, {"PULSE_SERVER", nullptr}, {"XDG_RUNTIME_DIR", runtime.Path.c_str()}};
    // Old values are copied into strings because a pointer from getenv may stop being valid once
    // the environment changes. An empty optional records that the variable was not set, which
    // differs from being set to empty text.
    std::vector<std::pair<std::string, std::optional<std::string>>> kept;
    for (auto [name, value] : environment) {
        const char* was = std::getenv(name);
        kept.emplace_back(name, was ? std::optional<std::string>(was) : std::nullopt);
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    const bool devWas = engine::Log::IsDevEnabled();
    engine::Log::SetDevEnabled(true);
    {
        // The checks in this block are EXPECTs, which do not leave the test on failure, so the
        // restoring code below still runs. The front() in the message is evaluated only when the
        // check fails, that is, when there is an error to show.
        engine::LogCapture log;
        EXPECT_FALSE(Audio::Open(Audio::Mode::Auto));
        EXPECT_TRUE(Audio::IsSilent());
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        EXPECT_TRUE(log.HasDev("no sound device"));
    }
    engine::Log::SetDevEnabled(devWas);
    Audio::Close();
    for (const auto& [name, value] : kept)
        value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
}

// The device path, through SDL's dummy driver: playback runs on the wall clock.
class DeviceAudio : public ::testing::Test {
protected:
    testaudio::TempDir Dir{"sm-audio-dev"};
    // The last argument of setenv is 0, so a driver already chosen in the environment is kept. A
    // skip here leaves out the test body, but TearDown still runs.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!Audio::Open(Audio::Mode::Auto)) GTEST_SKIP() << "no audio driver";
        testaudio::WriteTone(Dir.Path / "short.wav", 0.15);
        testaudio::WriteTone(Dir.Path / "long.wav", 5);
    }
    void TearDown() override { Audio::Close(); }
    // Polls every 5 ms and returns false once the limit has passed, so a voice that never ends
    // fails the test instead of hanging it.
    static bool WaitUntilQuiet(const AudioSource& s, double limitSeconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (s.IsPlaying())
            if (std::chrono::steady_clock::now() > end)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }
};

// An effect is decoded whole; a long piece of music is read from its file as it plays. Either
// way its length is the silent output's.
TEST_F(DeviceAudio, ClipLengthMatchesTheSilentOutput) {
    EXPECT_FALSE(Audio::IsSilent());
    testaudio::WriteTone(Dir.Path / "music.wav", 12);
    auto effect = Audio::LoadFile(Dir.Path / "short.wav");
    auto music = Audio::LoadFile(Dir.Path / "music.wav");
    ASSERT_TRUE(effect && music);
    EXPECT_TRUE(effect->Chunk() && !effect->Music());
    EXPECT_TRUE(music->Music() && !music->Chunk());
    // The clips loaded from the device are still held after the switch, and their lengths are read
    // again below for the comparison.
    Audio::Open(Audio::Mode::Silent);
    auto silentEffect = Audio::LoadFile(Dir.Path / "short.wav");
    auto silentMusic = Audio::LoadFile(Dir.Path / "music.wav");
    ASSERT_TRUE(silentEffect && silentMusic);
    EXPECT_NEAR(effect->Duration(), silentEffect->Duration(), 1e-3);
    EXPECT_NEAR(music->Duration(), silentMusic->Duration(), 1e-3);
    EXPECT_NEAR(music->Duration(), 12, 1e-3);
}

// The music plays, pauses and resumes beside the effects; a second piece of music takes the one
// music stream, so the first reads as ended.
TEST_F(DeviceAudio, MusicStreamsBesideEffectsAndASecondPieceEndsTheFirst) {
    // Both pieces are long enough to be streamed, unlike the 5 s effect. The first also loops, so
    // when it reads as ended below, the second piece must have taken over the stream.
    testaudio::WriteTone(Dir.Path / "music.wav", 12);
    testaudio::WriteTone(Dir.Path / "other.wav", 11);
    AudioSource music, effect, other;
    music.Clip = Audio::LoadFile(Dir.Path / "music.wav");
    music.Loop = true;
    effect.Clip = Audio::LoadFile(Dir.Path / "long.wav");
    other.Clip = Audio::LoadFile(Dir.Path / "other.wav");
    ASSERT_TRUE(music.Clip && effect.Clip && other.Clip);
    music.Play();
    effect.Play();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(effect.IsPlaying());
    music.Pause();
    EXPECT_TRUE(music.IsPaused());
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FALSE(effect.IsPaused());
    music.Play();
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FALSE(music.IsPaused());
    other.Play();
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());
    other.Stop();
    EXPECT_FALSE(other.IsPlaying());
    EXPECT_TRUE(effect.IsPlaying());
}

TEST_F(DeviceAudio, EffectEndsAndAReusedChannelDoesNotReviveIt) {
    AudioSource first;
    first.Clip = Audio::LoadFile(Dir.Path / "short.wav");
    // Taken before Play, so the measured time covers the whole playback. The lower bound of 0.1 s
    // leaves slack under the clip's 0.15 s.
    auto start = std::chrono::steady_clock::now();
    first.Play();
    EXPECT_TRUE(first.IsPlaying());
    ASSERT_TRUE(WaitUntilQuiet(first, 3));
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.1);

    // The next voice most likely takes the same channel; the old source must stay ended.
    AudioSource second;
    second.Clip = Audio::LoadFile(Dir.Path / "long.wav");
    second.Play();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FALSE(first.IsPlaying());
    second.Pause();
    EXPECT_TRUE(second.IsPaused());
    second.Play();
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(DeviceAudio, MoreVoicesThanChannelsAllSound) {
    auto clip = Audio::LoadFile(Dir.Path / "long.wav");
    // The 5 s clip keeps all 40 voices alive while they are checked. Stopping one must not touch
    // its neighbour, which would happen if two sources shared a channel.
    std::vector<AudioSource> sources(40);
    for (auto& s : sources) {
        s.Clip = clip;
        s.Play();
    }
    for (auto& s : sources)
        EXPECT_TRUE(s.IsPlaying());
    sources[3].Stop();
    EXPECT_FALSE(sources[3].IsPlaying());
    EXPECT_TRUE(sources[4].IsPlaying());
}

}  // namespace
