/*
 * Drives the desktop host from the game's side: calls go in through SdkManager and AndroidSdk, and
 * answers come back as JSON messages to the HostCallback node in the scene. Messages are handed
 * over between frames, so a test makes a call, runs the frame loop, and then looks at UserManager
 * or at the results its callback collected. Host state is also read directly, through State and
 * the host's own accessors. The scene, the singletons and the audio are shared by the whole
 * process, so the fixture resets them around each test.
 */
#include "platform/desktop/DesktopHost.h"
#include "engine/audio/Audio.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/ui/EngineState.h"
#include "game/core/Singleton.h"
#include "game/host/AndroidSdk.h"
#include "game/host/HostCallback.h"
#include "game/host/SdkManager.h"
#include "game/player/UserManager.h"
#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/VideoOverlay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using platform::DesktopHost;
using platform::VideoOverlay;

namespace {

// The process id keeps test processes that run side by side apart. Within one process the path
// repeats for the same name, so leftovers are removed first.
std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that does not exist reads as an empty string; the polling in the review test depends on
// that.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopHostTest : public ::testing::Test {
protected:
    std::filesystem::path Dir = FreshDir("sm-desktop-host");
    std::shared_ptr<DesktopHost> Host;
    engine::FrameLoop& Loop = engine::FrameLoop::Instance();

    // The receiver node goes in last, because it needs the scene that EngineState::Start sets up.
    // Without it, messages from the host would be dropped.
    void SetUp() override {
        game::SingletonRegistry::ResetAll();
        engine::Audio::Open(engine::Audio::Mode::Silent);
        engine::EngineState::Start();
        engine::Node::SceneRoot()->CreateChild(HostCallback::ObjectName)->AddComponent<HostCallback>();
    }
    // The fixture's host goes first, while the engine is still up, and the directory it writes to
    // goes last.
    void TearDown() override {
        Host.reset();
        engine::EngineState::Reset();
        game::SingletonRegistry::ResetAll();
        engine::Audio::Close();
        std::filesystem::remove_all(Dir);
    }
    // Fills in the test directory when no data directory is given, so codes are not written
    // elsewhere. Calling it again replaces the host, which is how a test plays a later run of the
    // program; a reference from an earlier call should not be used after that.
    DesktopHost& Make(DesktopHost::Options o = {}) {
        if (o.DataDir.empty()) o.DataDir = Dir;
        Host = std::make_shared<DesktopHost>(o);
        AndroidSdk::SetHost(Host);
        return *Host;
    }
    // Null when no video is on screen, so tests use it as a yes or no.
    engine::Node* Overlay() const { return engine::Node::SceneRoot()->Find(VideoOverlay::NodeName); }
};

TEST_F(DesktopHostTest, CodesAreMadeOnceAndKeptInTheDataDirectory) {
    std::string device, install;
    {
        auto& host = Make();
        device = SdkManager::Instance().getIDCode();
        install = SdkManager::Instance().getGroupCode();
        EXPECT_EQ(device.size(), 36u);
        EXPECT_NE(device, install);
        EXPECT_EQ(SdkManager::Instance().getIDCode(), device);
        EXPECT_EQ(host.DeviceCode(), device);
    }
    ASSERT_TRUE(std::filesystem::exists(Dir / DesktopHost::CodesFileName));
    // A later run on the same data directory reports the same codes.
    Make();
    EXPECT_EQ(SdkManager::Instance().getIDCode(), device);
    EXPECT_EQ(SdkManager::Instance().getGroupCode(), install);

    // A damaged file gives new codes (and one error line), written back for the next run.
    std::ofstream(Dir / DesktopHost::CodesFileName) << "{\"DeviceCode\": 5";
    // The capture has to exist before the next host is made, to catch the error logged about the
    // damaged file.
    engine::LogCapture log;
    auto& repaired = Make();
    EXPECT_TRUE(log.HasError(DesktopHost::CodesFileName));
    EXPECT_NE(repaired.DeviceCode(), device);
    // Parsing throws on broken JSON, so this also proves that the damaged file was replaced by a
    // whole one.
    auto stored = nlohmann::json::parse(ReadAll(Dir / DesktopHost::CodesFileName));
    EXPECT_EQ(stored["DeviceCode"], repaired.DeviceCode());
    EXPECT_EQ(stored["InstallCode"], repaired.InstallCode());
}

TEST_F(DesktopHostTest, MarkerVersionAndReviewFlagAnswers) {
    Make();
    // Unlike the device and install codes, a marker is new on each call.
    std::string a = SdkManager::Instance().getMarkerCode();
    std::string b = SdkManager::Instance().getMarkerCode();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_NE(a, b);
    std::string version = SdkManager::Instance().getVersionCode();
    // Checked first, because an empty string would also pass the digits-only test below.
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(version.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_FALSE(AndroidSdk::isSSReview());
    // Both halves of the address count: an unknown method on the right class throws, and so does a
    // known method on another class.
    EXPECT_THROW(Host->CallStatic(AndroidSdk::HostClass, "noSuchMethod", {}), HostCallError);
    EXPECT_THROW(Host->CallStatic("com.other.Sdk", "getIDCode", {}), HostCallError);
}

TEST_F(DesktopHostTest, CountryArrivesLaterThroughTheReceiver) {
    DesktopHost::Options o;
    o.Country = "BR";
    o.Ara = "a\"b\\c";  // quoted properly on the way
    Make(o);
    SdkManager::Instance().Init();
    EXPECT_TRUE(UserManager::Instance().CountryCode.empty());  // not inside the call
    Loop.RunFrames(1);
    EXPECT_EQ(UserManager::Instance().CountryCode, "BR");
    EXPECT_EQ(UserManager::Instance().Ara, "a\"b\\c");
}

TEST_F(DesktopHostTest, EmptyCountrySettingKeepsStartUpWaiting) {
    DesktopHost::Options o;
    o.Country = "";
    Make(o);
    SdkManager::Instance().Init();
    // One frame is enough for the answer in the test above, so ten without one show that no answer
    // was sent at all.
    Loop.RunFrames(10);
    EXPECT_TRUE(UserManager::Instance().CountryCode.empty());
}

TEST_F(DesktopHostTest, RewardedVideoShowsACountdownAndReportsWhenItRunsOut) {
    DesktopHost::Options o;
    o.VideoSeconds = 3;
    Make(o);
    std::vector<bool> results;
    SdkManager::Instance().onVideoPlay([&](bool ok) { results.push_back(ok); });
    ASSERT_TRUE(Overlay());
    EXPECT_TRUE(Host->IsVideoShowing());
    Loop.RunSeconds(2.9);
    EXPECT_TRUE(results.empty());
    // 2.9 s of the 3 s have run. The tolerance leaves room for the countdown moving in whole
    // frames.
    EXPECT_NEAR(Host->State()["video"]["remaining"].get<double>(), 0.1, 0.02);
    Loop.RunSeconds(0.2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(Overlay());
    EXPECT_FALSE(Host->IsVideoShowing());
    // Runs well past the end to show that the outcome is reported once and not again.
    Loop.RunSeconds(5);
    EXPECT_EQ(results.size(), 1u);
}

// Skip counts as a watched video and reports true, Fail reports false, and a tap elsewhere leaves
// the video running with nothing reported.
TEST_F(DesktopHostTest, TappingTheOverlayButtonsEndsTheVideo) {
    struct Case {
        const char* Button;
        engine::Vec2 Point;  // design pixels, origin top left
        std::vector<bool> Results;
    };
    const std::vector<Case> cases = {
        {"Skip", {540 - 230, 960 + 520}, {true}},
        {"Fail", {540 + 230, 960 + 520}, {false}},
        {"backdrop", {540, 200}, {}},  // taps beside the buttons change nothing
    };
    Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Button);
        std::vector<bool> results;
        SdkManager::Instance().onVideoPlay([&](bool ok) { results.push_back(ok); });
        Loop.RunFrames(2);
        engine::EventSystem::Instance().Tap(c.Point);
        Loop.RunFrames(4);
        EXPECT_EQ(results, c.Results);
        EXPECT_EQ(Host->IsVideoShowing(), c.Results.empty());
        // Closes the video that the backdrop round leaves running, so each round starts without
        // one. The checks are already done, so its late report does not matter.
        Host->EndVideo(VideoOverlay::End::Skip);
        Loop.RunFrames(2);
        // The callback refers to this round's results, which are about to go out of scope, so it
        // must not stay behind in the manager.
        SdkManager::Instance().OnVideoPlayAction = nullptr;
    }
}

// With no one there to tap, the outcome comes from the options. The checks at 0.45 s and 0.55 s
// lie on either side of the 0.5 s delay.
TEST_F(DesktopHostTest, HeadlessVideosReportTheConfiguredOutcomeAfterTheDelay) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "error" : "complete");
        DesktopHost::Options o;
        o.Headless = true;
        o.VideoSeconds = 0.5;
        o.HeadlessVideoFails = fails;
        Make(o);
        std::vector<bool> results;
        SdkManager::Instance().onVideoPlay([&](bool ok) { results.push_back(ok); });
        Loop.RunSeconds(0.45);
        EXPECT_TRUE(results.empty());
        Loop.RunSeconds(0.1);
        EXPECT_EQ(results, std::vector<bool>{!fails});
    }
}

TEST_F(DesktopHostTest, InterstitialShowsTheSameOverlayAndReportsNothing) {
    DesktopHost::Options o;
    o.VideoSeconds = 1;
    Make(o);
    int runs = 0;
    SdkManager::Instance().onVideoPlay([&](bool) { ++runs; });
    SdkManager::Instance().onVideoPlayInter();  // replaces the rewarded video on screen
    ASSERT_TRUE(Overlay());
    EXPECT_EQ(Host->State()["video"]["kind"], "interstitial");
    // Longer than both videos together, so a report from the replaced one would have arrived by
    // now.
    Loop.RunSeconds(3);
    EXPECT_FALSE(Overlay());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(SdkManager::Instance().OnVideoPlayAction);  // still waiting for its report
    EXPECT_TRUE(Host->State()["videoReports"].empty());
}

// The first video is replaced halfway through and is dropped without a report. Three more seconds
// pass the end of both, and the game's callbacks and the host's own list each show a single
// outcome.
TEST_F(DesktopHostTest, ASecondRequestReplacesTheVideoOnScreen) {
    DesktopHost::Options o;
    o.VideoSeconds = 1;
    Make(o);
    std::vector<std::string> runs;
    SdkManager::Instance().onVideoPlay([&](bool) { runs.push_back("first"); });
    Loop.RunSeconds(0.5);
    SdkManager::Instance().onVideoPlay([&](bool) { runs.push_back("second"); });
    Loop.RunSeconds(3);
    EXPECT_EQ(runs, std::vector<std::string>{"second"});
    EXPECT_EQ(Host->State()["videoReports"].size(), 1u);
}

// The configuration reaches the host as JSON text. The host keeps that text as it came and shows
// the same text in its state.
TEST_F(DesktopHostTest, ConfigurationHandOverIsKeptForInspection) {
    Make();
    ConfigS2CData config;
    config.VCount = 12;
    SdkManager::Instance().setCommonConfig(config);
    auto kept = nlohmann::json::parse(Host->LastCommonConfig());
    EXPECT_EQ(kept["VCount"], 12);
    EXPECT_EQ(Host->State()["commonConfig"], Host->LastCommonConfig());
}

TEST_F(DesktopHostTest, ReviewOpensTheStoreAddressAsOneArgumentWithoutAShell) {
    // A stand-in opener that writes each argument it got on its own line.
    auto opener = Dir / "opener";
    auto record = Dir / "opened.txt";
    std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record.string()
                          << "'; done\n";
    ::chmod(opener.c_str(), 0755);

    // A shell would run the $(...) part and cut the address at & and ;. Passed as one argument, it
    // arrives unchanged and the file "pwned" is not created.
    const std::string address =
        "https://store.example/app?id=1&x=$(touch " + (Dir / "pwned").string() + ");y";
    DesktopHost::Options o;
    o.OpenStoreOnReview = true;
    o.StoreUrl = address;
    o.Opener = opener.string();
    Make(o);
    SdkManager::Instance().toReview();
    // The opener is a separate process, so its record is polled for up to 2 s (200 waits of 10
    // ms). Waiting for the final newline avoids reading a half-written line.
    for (int i = 0; i < 200 && (ReadAll(record).empty() || ReadAll(record).back() != '\n'); ++i)
        ::usleep(10000);
    EXPECT_EQ(ReadAll(record), address + "\n");
    EXPECT_FALSE(std::filesystem::exists(Dir / "pwned"));
    EXPECT_EQ(Host->ReviewRequests(), 1);

    // Only web addresses are handed to the opener.
    engine::LogCapture log;
    // Neither text is a web address: one looks like an option, the other names a local file. Each
    // is refused with false and one error line.
    EXPECT_FALSE(platform::OpenAddress(opener.string(), "--help"));
    EXPECT_FALSE(platform::OpenAddress(opener.string(), "file:///etc/passwd"));
    EXPECT_EQ(log.Errors().size(), 2u);
    // Without the setting the request is only logged and counted.
    DesktopHost::Options quiet;
    quiet.StoreUrl = address;
    quiet.Opener = opener.string();
    Make(quiet);
    SdkManager::Instance().toReview();
    ::usleep(100000);
    // The record still holds the single line from the first host, so nothing was opened during the
    // wait.
    EXPECT_EQ(ReadAll(record), address + "\n");
    // The count belongs to the host, and this is a new one, so it is 1 and not 2.
    EXPECT_EQ(Host->ReviewRequests(), 1);
}

TEST_F(DesktopHostTest, DeliveredMessagesReachTheReceiverBetweenFrames) {
    Make();
    DesktopHost::Deliver(DesktopHost::Envelope("get_country", R"({"country":"IN","ara":"r"})"));
    EXPECT_TRUE(UserManager::Instance().CountryCode.empty());
    Loop.RunFrames(1);
    EXPECT_EQ(UserManager::Instance().CountryCode, "IN");

    // Without a receiver in the scene the message is dropped with one error line.
    engine::Node::SceneRoot()->Find(HostCallback::ObjectName)->Destroy();
    // A frame passes before the message is sent, so that the destroyed receiver is out of the
    // scene by then.
    Loop.RunFrames(1);
    engine::LogCapture log;
    DesktopHost::Deliver("{\"title\":\"video_complete\"}");
    Loop.RunFrames(1);
    EXPECT_TRUE(log.HasError("no host message receiver"));
}

}  // namespace

namespace {

// Install turns the program's settings into a host and returns functions for reading its state,
// delivering messages and shutting it down. The fixture's Host stays empty here, so the test goes
// through those functions alone.
TEST_F(DesktopHostTest, InstallFollowsTheProgramSettingsAndShutdownRemovesIt) {
    platform::DesktopOptions options;
    options.DataDir = Dir;
    options.Country = "PK";
    options.Headless = true;
    options.VideoSeconds = 0.2;
    options.VideoOutcome = "error";
    platform::DesktopHostSetup setup = DesktopHost::Install(options);
    ASSERT_TRUE(AndroidSdk::SdkInstance());
    ASSERT_TRUE(setup.State);
    EXPECT_EQ(setup.State()["country"], "PK");

    std::vector<bool> results;
    SdkManager::Instance().onVideoPlay([&](bool ok) { results.push_back(ok); });
    Loop.RunSeconds(0.3);
    // The outcome "error" in the settings has to reach the game as false.
    EXPECT_EQ(results, std::vector<bool>{false});
    // A delivered message goes the same way as the host's own answers, so the country changes on
    // the next frame and not inside the call.
    ASSERT_TRUE(setup.Deliver(DesktopHost::Envelope("get_country", R"({"country":"NP","ara":""})")));
    Loop.RunFrames(1);
    EXPECT_EQ(UserManager::Instance().CountryCode, "NP");

    setup.Shutdown();
    EXPECT_FALSE(AndroidSdk::SdkInstance());
    // The functions may outlive the host: after Shutdown, State can still be called and gives
    // null.
    EXPECT_TRUE(setup.State().is_null());
}

}  // namespace
