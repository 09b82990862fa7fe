#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/CoreState.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Routine.h"
#include "engine/time/Scheduler.h"
#include "game/audio/AudioManager.h"
#include "game/core/Singleton.h"
#include "game/host/AndroidSdk.h"
#include "game/host/HostCallback.h"
#include "game/host/SdkManager.h"
#include "game/player/UserManager.h"
#include "tests/engine/audio/WavFile.h"
#include "tests/game/host/RecordingHost.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The payload travels as a string inside the envelope, so its JSON is encoded twice, and a message
// without one carries an empty string. dump throws on invalid UTF-8, so a test that needs broken
// text has to write it by hand.
std::string Message(const std::string& title, const std::string& payload = "") {
    nlohmann::json j = {{"title", title}, {"json", payload}};
    return j.dump();
}

class HostBridge : public ::testing::Test {
protected:
    std::shared_ptr<RecordingHost> Host = std::make_shared<RecordingHost>();
    HostCallback* Receiver = nullptr;

    void SetUp() override {
        game::SingletonRegistry::ResetAll();
        engine::Audio::Open(engine::Audio::Mode::Silent);
        engine::CoreState::Start();
        AndroidSdk::SetHost(Host);
        engine::Node* node = engine::Node::SceneRoot()->CreateChild(HostCallback::ObjectName);
        Receiver = node->AddComponent<HostCallback>();
        ASSERT_EQ(HostCallback::Instance(), Receiver);
    }
    void TearDown() override {
        engine::CoreState::Reset();
        game::SingletonRegistry::ResetAll();
        engine::Audio::Close();
    }
    void Send(const std::string& text) { HostCallback::Instance()->callback(text); }
};

// Each step either asks for a rewarded video (with an action, or with an empty one) or sends a
// host message; the expectation is the list of action runs that the whole sequence produced.
struct VideoCase {
    const char* Name;
    std::vector<std::string> Steps;  // "request A", "request empty", or a message title
    std::vector<std::string> Runs;   // "A:true" ...
    bool SlotEmptyAfter;
};

TEST_F(HostBridge, OnlyTheLatestRewardedVideoActionRunsAndOnlyOnce) {
    // A request replaces the pending action, even with an empty one, and a complete or error
    // report empties the slot. With A then B, the first report gives "B:true" and the second finds
    // nothing. Titles match by exact case, and "video_show" or an interstitial leaves the slot
    // alone.
    const std::vector<VideoCase> cases = {
        {"report with nothing pending", {"video_complete"}, {}, true},
        {"two requests, two reports",
         {"request A", "request B", "video_complete", "video_complete"},
         {"B:true"},
         true},
        {"error report", {"request A", "video_error"}, {"A:false"}, true},
        {"empty action", {"request A", "request empty", "video_complete"}, {}, true},
        {"show keeps the slot", {"request A", "video_show"}, {}, false},
        {"interstitial keeps the slot", {"request A", "inter", "video_error"}, {"A:false"}, true},
        {"case differs", {"request A", "Video_Complete", "VIDEO_ERROR"}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Some cases end with an action still pending, and its lambda refers to the `runs` of that
        // case, which is gone by now.
        SdkManager::Instance().OnVideoPlayAction = nullptr;
        Host->Calls.clear();
        std::vector<std::string> runs;
        int requests = 0;
        int inters = 0;
        for (const auto& step : c.Steps) {
            // Has to come before the prefix test, since "request empty" begins with "request "
            // too.
            if (step == "request empty") {
                SdkManager::Instance().onVideoPlay(nullptr);
                ++requests;
            } else if (step.rfind("request ", 0) == 0) {
                std::string tag = step.substr(8);
                // The tag is copied because it ends with this step, while the action runs at a
                // later one; `runs` lives as long as the case.
                SdkManager::Instance().onVideoPlay(
                    [&runs, tag](bool ok) { runs.push_back(tag + (ok ? ":true" : ":false")); });
                ++requests;
            } else if (step == "inter") {
                SdkManager::Instance().onVideoPlayInter();
                ++inters;
            } else {
                Send(Message(step));
            }
        }
        EXPECT_EQ(runs, c.Runs);
        EXPECT_EQ(!SdkManager::Instance().OnVideoPlayAction, c.SlotEmptyAfter);
        // The host is asked even when the action is empty. CountOf compares whole names, so
        // interstitial calls are not counted here.
        EXPECT_EQ(Host->CountOf("onVideoPlay"), requests);
        EXPECT_EQ(Host->CountOf("onVideoPlayInter"), inters);
    }
}

TEST_F(HostBridge, AnActionThatAsksForAnotherVideoKeepsThatRequestPending) {
    int second = 0;
    // The slot must be emptied before the action runs. If it were cleared afterwards, the request
    // made inside the action would be lost and the second report would run nothing.
    SdkManager::Instance().onVideoPlay(
        [&](bool) { SdkManager::Instance().onVideoPlay([&](bool) { ++second; }); });
    Send(Message("video_complete"));
    ASSERT_TRUE(SdkManager::Instance().OnVideoPlayAction);
    Send(Message("video_complete"));
    EXPECT_EQ(second, 1);
}

TEST_F(HostBridge, CountryReportSetsCountryAndAraAndIgnoresExtraMembers) {
    Send(Message("get_country", R"({"country":"BR","ara":"x","city":"Recife","n":3})"));
    EXPECT_EQ(UserManager::Instance().CountryCode, "BR");
    EXPECT_EQ(UserManager::Instance().Ara, "x");
    // A later report is taken as it stands.
    Send(Message("get_country", R"({"ara":"y","country":"IN"})"));
    EXPECT_EQ(UserManager::Instance().CountryCode, "IN");
    EXPECT_EQ(UserManager::Instance().Ara, "y");
}

TEST_F(HostBridge, BadMessagesChangeNothing) {
    // Values that none of the messages below carry, plus a pending action, so that a message that
    // gets through shows up as a change.
    UserManager::Instance().CountryCode = "US";
    UserManager::Instance().Ara = "keep";
    int runs = 0;
    SdkManager::Instance().onVideoPlay([&](bool) { ++runs; });

    struct Bad {
        std::string Text;
        bool LogsError;
    };
    // Text that cannot be read as an object and a country report with a bad payload log an error;
    // a missing or non-string title and an unknown title are passed over silently. A report
    // without a usable country leaves Ara alone too. The two deep texts are well-formed JSON with
    // a known title, so it is their 200,000 nested arrays that get them rejected.
    const std::vector<Bad> bad = {
        {"not json at all", true},
        {"", true},
        {R"(["video_complete"])", true},
        {R"({"title":"video_complete")", true},  // cut short
        {"{\"title\":\"video_\xff\"}", true},    // broken UTF-8
        {R"({"json":""})", false},               // no title
        {R"({"title":7,"json":""})", false},     // title of the wrong type
        {R"({"title":null})", false},
        {Message("get_country", "not json"), true},
        {Message("get_country", R"({"country":"","ara":"z"})"), true},
        {Message("get_country", R"({"ara":"z"})"), true},
        {Message("get_country", R"({"country":5,"ara":"z"})"), true},
        {R"({"title":"get_country","json":{"country":"BR","ara":"z"}})", true},  // payload not a string
        {Message("GET_COUNTRY", R"({"country":"BR","ara":"z"})"), false},
        {Message("get_country ", R"({"country":"BR","ara":"z"})"), false},
        {Message("something_new"), false},
        // Far deeper than any message of the host, around the envelope or inside the payload.
        {R"({"title":"video_complete","x":)" + std::string(200000, '[') + std::string(200000, ']') + "}",
         true},
        {Message("get_country", R"({"country":"BR","ara":"z","x":)" + std::string(200000, '[') +
                                    std::string(200000, ']') + "}"),
         true},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.Text);
        // Made anew for each message so that an error from an earlier one does not count.
        engine::LogCapture log;
        Send(b.Text);
        EXPECT_EQ(UserManager::Instance().CountryCode, "US");
        EXPECT_EQ(UserManager::Instance().Ara, "keep");
        EXPECT_TRUE(SdkManager::Instance().OnVideoPlayAction);
        EXPECT_EQ(!log.Errors().empty(), b.LogsError);
    }
    EXPECT_EQ(runs, 0);
}

// Sets `step` to 0 once it runs and to 1 once a country is known. It writes through the reference
// on later frames, so the caller's variable must outlive it.
engine::Routine WaitForCountry(int& step) {
    step = 0;
    auto hasCountry = engine::WaitUntil([] { return !UserManager::Instance().CountryCode.empty(); });
    co_await hasCountry;
    step = 1;
}

TEST_F(HostBridge, StartUpWaitsForANonEmptyCountry) {
    SdkManager::Instance().IsHideGold = true;
    SdkManager::Instance().Init();
    EXPECT_FALSE(SdkManager::Instance().IsHideGold);
    // The country does not come back as the result of this call; it arrives later as a
    // "get_country" message.
    EXPECT_EQ(Host->CountOf("getCountryForMax"), 1);
    ASSERT_EQ(Host->Calls.back().Class, "com.velmora.Sdk");

    // -1 tells a routine that never ran from one that waits at 0.
    int step = -1;
    engine::Scheduler::Instance().Start(WaitForCountry(step), engine::Handle<engine::Component>(Receiver));
    auto& loop = engine::FrameLoop::Instance();
    loop.RunFrames(30);
    EXPECT_EQ(step, 0);
    Send(Message("get_country", R"({"country":"","ara":"a"})"));
    loop.RunFrames(30);
    EXPECT_EQ(step, 0);
    EXPECT_TRUE(UserManager::Instance().CountryCode.empty());
    Send(Message("get_country", R"({"country":"US","ara":"a"})"));
    loop.RunFrames(1);
    EXPECT_EQ(step, 1);
}

TEST_F(HostBridge, NewRecordTakesTheHostsCodesOnceInitHasRun) {
    Host->Answers["getIDCode"] = "device-1";
    Host->Answers["getGroupCode"] = "install-1";
    SdkManager::Instance().Init();
    // Init is what connects the two providers to the host; the calls below then return its answers
    // to getIDCode and getGroupCode.
    ASSERT_TRUE(UserManager::Instance().IdCodeProvider);
    ASSERT_TRUE(UserManager::Instance().GroupCodeProvider);
    EXPECT_EQ(UserManager::Instance().IdCodeProvider(), "device-1");
    EXPECT_EQ(UserManager::Instance().GroupCodeProvider(), "install-1");
}

TEST_F(HostBridge, CallsCarryTheirArgumentsAndResults) {
    Host->Answers["getMarkerCode"] = "m-1";
    Host->Answers["getVersionCode"] = "100";
    EXPECT_EQ(SdkManager::Instance().getMarkerCode(), "m-1");
    EXPECT_EQ(SdkManager::Instance().getVersionCode(), "100");

    ConfigS2CData config;
    config.FPOP1 = 9;
    SdkManager::Instance().setCommonConfig(config);
    ASSERT_EQ(Host->Calls.back().Method, "setCommonConfig");
    ASSERT_EQ(Host->Calls.back().Args.size(), 1u);
    // ordered_json keeps the members in the order of the text. Plain json would sort them and put
    // FPOP1 ahead of InitCoin, so it could not show that InitCoin is written first.
    auto handed = nlohmann::ordered_json::parse(Host->Calls.back().Args[0]);
    EXPECT_EQ(handed.begin().key(), "InitCoin");
    EXPECT_EQ(handed["FPOP1"], 9);

    SdkManager::Instance().toReview();
    EXPECT_EQ(Host->Calls.back().Method, "toReview");
}

TEST_F(HostBridge, OnlyTheReviewFlagSurvivesAFailingHost) {
    Host->Answers["isSSReview"] = "true";
    EXPECT_TRUE(AndroidSdk::isSSReview());
    EXPECT_FALSE(SdkManager::Instance().isSSReview());  // the facade never asks
    EXPECT_EQ(Host->CountOf("isSSReview"), 1);

    // The recording host throws for this name before it looks at Answers, so the "true" set above
    // no longer matters. isSSReview turns the failure into false and an error line, and returns
    // false even for a thrown int; getIDCode lets HostCallError reach its caller.
    Host->FailingMethod = "isSSReview";
    engine::LogCapture log;
    EXPECT_FALSE(AndroidSdk::isSSReview());
    EXPECT_TRUE(log.HasError("isSSReview"));
    Host->FailsWithForeignError = true;  // any failure of the bridge, not only the host's own error
    EXPECT_FALSE(AndroidSdk::isSSReview());
    Host->FailsWithForeignError = false;

    Host->FailingMethod = "getIDCode";
    EXPECT_THROW(SdkManager::Instance().getIDCode(), HostCallError);
}

TEST_F(HostBridge, WithoutAHostCallsAreDroppedWithAnErrorLine) {
    AndroidSdk::SetHost(nullptr);
    engine::LogCapture log;
    EXPECT_EQ(SdkManager::Instance().getIDCode(), "");
    SdkManager::Instance().onVideoPlay([](bool) {});
    EXPECT_TRUE(log.HasError("getIDCode"));
    EXPECT_TRUE(log.HasError("onVideoPlay"));
}

TEST_F(HostBridge, PauseAndQuitMessagesSaveTheRecord) {
    const ScratchDir dir("host-save");
    auto& users = UserManager::Instance();
    ASSERT_TRUE(users.OpenStore(dir));
    users.UserData.emplace();
    for (const char* title : {"OnApplicationPause", "OnApplicationQuit"}) {
        SCOPED_TRACE(title);
        users.UserData->Coin += 7;
        Send(Message(title));
        auto stored = users.Store().Get(UserManager::StoreKey);
        ASSERT_TRUE(stored);
        EXPECT_EQ(nlohmann::json::parse(*stored)["Coin"], users.UserData->Coin);
    }
    users.Store().Close();
}

TEST_F(HostBridge, AudioMessagesFollowTheMusicSetting) {
    testaudio::TempDir resources("sm-host-audio");
    std::filesystem::create_directories(resources.Path / "Audios");
    testaudio::WriteTone(resources.Path / "Audios" / "BGM.wav", 1);
    engine::Resources::SetRoots({resources.Path});
    engine::Node::SceneRoot()->CreateChild(AudioManager::HolderName);
    auto& users = UserManager::Instance();
    users.UserData.emplace();
    users.UserData->IsOnBGM = false;
    AudioManager::Instance().Init();
    auto* holder = engine::Node::SceneRoot()->Find(AudioManager::HolderName);
    Send(Message("AudioPause"));
    Send(Message("AudioPlay"));
    EXPECT_EQ(holder->ChildCount(), 0u);  // no music source was ever made

    users.UserData->IsOnBGM = true;
    Send(Message("AudioPlay"));
    auto* bgm = holder->Find(AudioManager::BgmNodeName);
    ASSERT_TRUE(bgm);
    auto* source = bgm->GetComponent<engine::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->Loop);
    Send(Message("AudioPause"));
    EXPECT_TRUE(source->IsPaused());
    // Switched off while paused: "AudioPlay" leaves it silent.
    users.UserData->IsOnBGM = false;
    Send(Message("AudioPlay"));
    EXPECT_TRUE(source->IsPaused());
    users.UserData->IsOnBGM = true;
    Send(Message("AudioPlay"));
    EXPECT_TRUE(source->IsPlaying());
}

}  // namespace
