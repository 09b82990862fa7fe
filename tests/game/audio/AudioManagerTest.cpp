#include "game/audio/AudioManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CoreState.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "game/core/Singleton.h"
#include "game/player/UserManager.h"
#include "tests/engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    testaudio::TempDir Resources{"sm-audio-manager"};
    engine::Node* Holder = nullptr;

    void SetUp() override {
        game::SingletonRegistry::ResetAll();
        engine::Audio::Open(engine::Audio::Mode::Silent);
        engine::CoreState::Start();
        auto audios = Resources.Path / "Audios";
        std::filesystem::create_directories(audios);
        testaudio::WriteTone(audios / "BGM.wav", 2);
        testaudio::WriteTone(audios / "Click_Button.wav", 0.3);
        for (int step = 1; step <= 11; ++step) {
            char name[32];
            std::snprintf(name, sizeof name, "Goods_Combo_%02d.wav", step);
            testaudio::WriteTone(audios / name, 0.2);
        }
        engine::Resources::SetRoots({Resources.Path});
        Holder = engine::Node::SceneRoot()->CreateChild("Audios");
        UserManager::Instance().UserData.emplace();
    }
    void TearDown() override {
        engine::CoreState::Reset();
        game::SingletonRegistry::ResetAll();
        engine::Audio::Close();
    }
    UserData& Record() { return *UserManager::Instance().UserData; }
    std::vector<std::string> LiveChildren() const {
        std::vector<std::string> names;
        for (const auto& c : Holder->Children())
            if (!c->IsDestroyed()) names.push_back(c->Name());
        return names;
    }
    // Steps the frame loop until real time since start-up reads `t` seconds.
    void AdvanceTo(double t) {
        double now = engine::Time::RealtimeSinceStartup();
        if (t > now) engine::FrameLoop::Instance().Step(static_cast<float>(t - now));
    }
};

TEST_F(AudioManagerTest, ComboStepsFollowTheGapsBetweenClears) {
    struct Case {
        const char* Name;
        std::vector<double> Times;  // real seconds of each clear
        std::vector<int> Steps;     // the combo step each one plays
    };
    // A gap of up to 5 s raises the step by one and a longer one starts again at 1: clears at 300,
    // 305 and 310 give 1, 2, 3, and the one 5.25 s later gives 1. The step stays at 11, the last
    // combo file, for clears 12 to 15.
    const std::vector<Case> cases = {
        {"gaps of 3, 4.5 and 5.5 s", {100, 103, 107.5, 113}, {1, 2, 3, 1}},
        {"fifteen quick clears",
         {200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 11, 11, 11}},
        {"a gap of exactly 5 s continues", {300, 305, 310, 315.25}, {1, 2, 3, 1}},
    };
    Record().IsOnBGM = false;
    AudioManager::Instance().Init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int> steps;
        for (double t : c.Times) {
            AdvanceTo(t);
            AudioManager::Instance().Combo();
            steps.push_back(AudioManager::Instance().ComboCount());
            char expected[40];
            std::snprintf(expected, sizeof expected, "audio-Goods_Combo_%02d", steps.back());
            ASSERT_FALSE(LiveChildren().empty());
            EXPECT_EQ(LiveChildren().back(), expected);
        }
        EXPECT_EQ(steps, c.Steps);
        // Leaves more than 5 s before the next case so that its first clear is step 1; 113 + 60 =
        // 173 is still before that case's first time, 200.
        AdvanceTo(c.Times.back() + 60);
    }
}

TEST_F(AudioManagerTest, TwoPlaysInOneFrameSoundFromTwoSourcesThatBothGoAfterTheClip) {
    auto& loop = engine::FrameLoop::Instance();
    loop.RunFrames(1);
    AudioManager::Instance().Init();
    AudioManager::Instance().PlayAudio("Click_Button");
    AudioManager::Instance().PlayAudio("Click_Button");
    ASSERT_EQ(LiveChildren(),
              (std::vector<std::string>{"bgm-ui_01", "audio-Click_Button", "audio-Click_Button"}));
    std::vector<engine::AudioSource*> effects;
    for (std::size_t i = 1; i < Holder->ChildCount(); ++i)
        effects.push_back(Holder->Child(i)->GetComponent<engine::AudioSource>());
    for (auto* s : effects)
        EXPECT_TRUE(s && s->IsPlaying());

    // 0.28 s is short of the 0.3 s clip, so both effect nodes must still be there; the next 0.03 s
    // brings the total to 0.31 s.
    loop.RunSeconds(0.28, 0.01f);
    EXPECT_EQ(LiveChildren().size(), 3u);
    // The clip ends at 0.3 s; its source goes within the frame that sees it stopped.
    loop.RunSeconds(0.03, 0.01f);
    EXPECT_EQ(LiveChildren(), (std::vector<std::string>{"bgm-ui_01"}));
}

TEST_F(AudioManagerTest, SoundsAreLookedUpOncePerNameMissesIncluded) {
    engine::LogCapture log;
    auto& audio = AudioManager::Instance();
    audio.Init();
    audio.PlayAudio("Missing");
    // The file appearing later changes nothing: the miss is remembered.
    testaudio::WriteTone(Resources.Path / "Audios" / "Missing.wav", 0.2);
    audio.PlayAudio("Missing");
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("Audios/Missing"));

    // A found sound stays loaded even when its file goes away.
    audio.PlayAudio("Click_Button");
    std::filesystem::remove(Resources.Path / "Audios" / "Click_Button.wav");
    // No frame has run since the first click, so both nodes are still alive, and a count of 2
    // shows that the second play needed no file.
    audio.PlayAudio("Click_Button");
    std::size_t clicks = 0;
    for (const auto& name : LiveChildren())
        clicks += name == "audio-Click_Button";
    EXPECT_EQ(clicks, 2u);
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(AudioManagerTest, EffectsOffMakesNothingAndLooksNothingUp) {
    Record().IsOnAudio = false;
    engine::LogCapture log;
    auto& audio = AudioManager::Instance();
    audio.Init();
    audio.PlayAudio("Missing");
    audio.PlayAudio("Click_Button");
    audio.Combo();
    EXPECT_EQ(audio.ComboCount(), 1);  // the combo still counts
    EXPECT_EQ(LiveChildren(), (std::vector<std::string>{"bgm-ui_01"}));
    // An error here would mean that "Missing" was looked up while effects were off, and the
    // remembered miss would then hide the error expected below.
    EXPECT_TRUE(log.Errors().empty());
    // Read at the moment of each play: switched on, the same name is looked up now.
    Record().IsOnAudio = true;
    audio.PlayAudio("Missing");
    EXPECT_TRUE(log.HasError("Audios/Missing"));
}

TEST_F(AudioManagerTest, MusicIsMadeOnceLoopsAndPausesAndResumes) {
    auto& audio = AudioManager::Instance();
    audio.Init();
    audio.PlayBGM();
    ASSERT_EQ(LiveChildren(), (std::vector<std::string>{"bgm-ui_01"}));
    auto* music = Holder->Child(0)->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->Loop);
    // A source that did not loop would have stopped after 2 s.
    engine::FrameLoop::Instance().RunSeconds(5, 0.1f);  // longer than the clip
    EXPECT_TRUE(music->IsPlaying());
    audio.StopBGM();
    EXPECT_TRUE(music->IsPaused());
    engine::FrameLoop::Instance().RunSeconds(1, 0.1f);
    // A paused source does not count as finished: the clean-up that takes ended effects must leave
    // the music node.
    EXPECT_EQ(LiveChildren().size(), 1u);
    audio.PlayBGM();
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, MusicOffAtStartUpMakesNoSource) {
    Record().IsOnBGM = false;
    auto& audio = AudioManager::Instance();
    audio.Init();
    audio.StopBGM();
    audio.PlayBGM();
    EXPECT_TRUE(LiveChildren().empty());
    // Switched on later, the next play makes the music.
    Record().IsOnBGM = true;
    audio.PlayBGM();
    EXPECT_EQ(LiveChildren(), (std::vector<std::string>{"bgm-ui_01"}));
}

}  // namespace
