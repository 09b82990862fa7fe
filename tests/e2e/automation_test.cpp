/*
 * Drives the running game through its text commands and checks the JSON answers and the pictures
 * it writes. A test starts a GameProcess on a temporary folder of its own, waits for Ready, and
 * then sends one command at a time, reading the answer before the next. Tests share no state;
 * where one starts the game twice on the same folder, the second run picks up the record left
 * there.
 */
#include "GameProcess.h"
#include "PlaySupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

using play::TempDir;

// The fallback given to value() is the opposite of what is expected, so an answer that lacks "ok"
// fails the check instead of passing by default. All the bad commands go to one process, and the
// valid ones after them show that it still works.
TEST(Automation, AnswersEveryLineAndSurvivesBadCommands) {
    const auto dir = TempDir("commands");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    for (const char* bad : {"bogus", "frames", "frames -3", "frames 1e99", "tap", "tap No/Such/Node",
                            "tapxy 1", "clock abc", "screenshot", "state nothing"}) {
        auto a = game.Send(bad);
        EXPECT_FALSE(a.value("ok", true)) << bad;
        EXPECT_TRUE(a.contains("error")) << bad;
    }
    auto a = game.Send("frames 30");
    EXPECT_TRUE(a.value("ok", false));
    EXPECT_EQ(a.value("frames", 0), 30);
    EXPECT_TRUE(game.Send("wait 0.5").value("ok", false));
    EXPECT_TRUE(game.Send("state").value("ok", false));
    EXPECT_TRUE(game.Send("quit").value("ok", false));
    EXPECT_EQ(game.Wait(), 0);
}

// `show` opens any panel, says when a new player's tutorial covers it, and answers a name that is
// no panel with the names there are.
TEST(Automation, ShowSaysWhatCoversThePanelAndNamesThePanelsThereAre) {
    const auto dir = TempDir("show");
    {
        GameProcess game(dir / "data");
        ASSERT_TRUE(game.Ready());
        ASSERT_TRUE(game.Send("settle").value("settled", false));
        const auto covered = game.Send("show DaoJuGetPanel 2");
        // Being covered is a remark and not a failure: "ok" stays true and the note names the
        // covering panel.
        EXPECT_TRUE(covered.value("ok", false)) << covered.dump();
        EXPECT_NE(covered.value("note", "").find("GuidePanel"), std::string::npos) << covered.dump();

        const auto wrong = game.Send("show Nope");
        EXPECT_FALSE(wrong.value("ok", true));
        for (const char* panel : {"DaoJuGetPanel", "RankingPanel", "SettingPanel", "UserInfoPanel"})
            EXPECT_NE(wrong.value("error", "").find(panel), std::string::npos) << wrong.dump();
        game.Send("quit");
        game.Wait();
    }
    // The first run has ended by now, so it cannot save over this edit. At GuideIndex 6 the
    // tutorial is over, so no GuidePanel covers the panel in the second run.
    play::EditRecord(dir / "data", [](nlohmann::json& r) { r["GuideIndex"] = 6; });
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.Send("settle").value("settled", false));
    const auto alone = game.Send("show DaoJuGetPanel 2");
    EXPECT_TRUE(alone.value("ok", false)) << alone.dump();
    EXPECT_FALSE(alone.contains("note")) << alone.dump();
    game.Send("quit");
}

// until runs frames while its condition does not hold: none when it already does, its bound of game
// time when it never comes; a condition it cannot read is refused without running the game.
TEST(Automation, UntilWaitsForItsConditionWithinItsBound) {
    const auto dir = TempDir("until");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    ASSERT_TRUE(game.Send("settle 20").value("settled", false));
    auto met = game.Send("until panel MainPanel");
    EXPECT_TRUE(met.value("ok", false)) << met.dump();
    // The fallback of -1 tells a missing count from a real count of 0 frames.
    EXPECT_EQ(met.value("frames", -1), 0);
    EXPECT_EQ(game.Send("until panel GoldGetPanel closed 3").value("frames", -1), 0);

    // "frames 0" runs nothing and serves to read the game clock.
    const double before = game.Send("frames 0")["time"];
    auto never = game.Send("until panel NoSuchPanel 0.5");
    EXPECT_FALSE(never.value("ok", true)) << never.dump();
    // 30 frames for a bound of 0.5 means 60 frames to a second of game time; the clock check below
    // confirms the same 0.5 s.
    EXPECT_EQ(never.value("frames", 0), 30);
    EXPECT_NEAR(game.Send("frames 0")["time"].get<double>() - before, 0.5, 1e-6);
    EXPECT_FALSE(game.Send("until tip 85 0.1").value("ok", true)) << "no pop tip on a fresh screen";

    for (const char* bad :
         {"until", "until panel", "until panel MainPanel ajar", "until tip x", "until tip 8.5",
          "until level 2 -1", "until level 2 99999", "until weather fine"}) {
        auto a = game.Send(bad);
        EXPECT_FALSE(a.value("ok", true)) << bad;
        // An until that runs out of time is also not ok, but it reports its frames. The absence of
        // "frames" is what shows that the command was refused before anything ran.
        EXPECT_FALSE(a.contains("frames")) << bad << " ran the game";
    }
    EXPECT_EQ(game.Send("until level 1 1").value("frames", -1), 0) << "a new player plays level 1";
    game.Send("quit");
}

TEST(Automation, ScreenshotIsADesignSizedPicture) {
    const auto dir = TempDir("shot");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    game.Send("frames 60");
    fs::path png = dir / "shot.png";
    ASSERT_TRUE(game.Send("screenshot " + png.string()).value("ok", false));
    // Loading the file back proves that it is a readable picture, and the size is then taken from
    // the decoded pixels.
    SDL_Surface* s = IMG_Load(png.string().c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 1080);
    EXPECT_EQ(s->h, 1920);
    SDL_FreeSurface(s);
    game.Send("quit");
}

// A picture that could not be written is a failure, never an "ok": a full disk (/dev/full takes
// no byte), a folder that is not there.
TEST(Automation, AScreenshotThatCannotBeWrittenAnswersNotOk) {
    const auto dir = TempDir("shot-fail");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    game.Send("frames 2");
    // The two targets fail at different moments: /dev/full opens and then refuses the data, while
    // the missing folder already fails on opening.
    for (std::string target : {std::string("/dev/full"), (dir / "missing" / "shot.png").string()}) {
        auto answer = game.Send("screenshot " + target);
        EXPECT_FALSE(answer.value("ok", true)) << target << ": " << answer.dump();
    }
    // The failed command must not have created the folder either.
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_TRUE(game.Send("screenshot " + (dir / "fine.png").string()).value("ok", false));
    game.Send("quit");
}

TEST(Automation, ARewardedVideoReportsItsOutcomeToTheGame) {
    struct Case {
        const char* Outcome;
        bool Completed;
    } cases[] = {{"complete", true}, {"error", false}};
    for (auto& c : cases) {
        const auto dir = TempDir(std::string("video-") + c.Outcome);
        // The outcome is fixed by a start option, so each case needs a process of its own.
        GameProcess game(dir / "data", {"--video-seconds", "1", "--video-outcome", c.Outcome});
        ASSERT_TRUE(game.Ready());
        game.Send("wait 2");
        ASSERT_TRUE(game.Send("video").value("ok", false));
        // The whole object is compared, so a "completed" that came too early would fail here.
        EXPECT_EQ(game.Send("state video")["state"]["video"], (nlohmann::json{{"pending", true}}));
        // 1.5 s outlasts the 1 s video, so its outcome is in by the next query.
        game.Send("wait 1.5");
        EXPECT_EQ(game.Send("state video")["state"]["video"], (nlohmann::json{{"completed", c.Completed}}))
            << c.Outcome;
        game.Send("quit");
    }
}
