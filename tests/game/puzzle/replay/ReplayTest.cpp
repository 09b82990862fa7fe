// Recorded sessions: the file reads back what was written and refuses anything it could not play
// back exactly, naming the line; random games recorded through the real program replay to the
// same end state; and a replay tells a recording that no longer matches the game.
#include "platform/desktop/replay/ReplayFile.h"
#include "tests/support/ScratchDir.h"
#include "tools/sim/ChildProgram.h"
#include "tools/sim/ReplayCheck.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

using platform::ReplayEvent;
using platform::ReplayFile;
using platform::ReplayInput;
using platform::ReplayLog;

ScratchDir TempDir(const std::string& name) {
    return ScratchDir(name);
}

// The tests below start this built executable as a child process, so it must already exist in the
// build tree when they run.
std::filesystem::path Game() {
    return std::filesystem::path(SHELFMATCH_BINARY_DIR) / "platform" / "desktop" / "shelfmatch";
}

ReplayLog SampleLog() {
    ReplayLog log;
    // The largest 64-bit unsigned value, which a signed integer or a double could not carry
    // through the file unchanged.
    log.Header.Seed = 18446744073709551615ULL;
    log.Header.ServiceUrl = "http://127.0.0.1:9";
    log.Header.ClockMs = 1'700'000'000'000;
    log.Header.DeviceCode = "d";
    log.Header.HideGold = true;
    log.Header.Store = {{"Other", "x"}, {"UserData", R"({"Level":3})"}};
    auto frames = [](float dt, std::int64_t clock, std::int64_t n) {
        ReplayEvent e;
        e.Dt = dt;
        e.ClockDeltaMs = clock;
        e.Count = n;
        return e;
    };
    // Frames come first because an answer is refused before the first frame. The counts in this
    // log add up to 120 + 1 + 2 = 123, which the end event must state.
    log.Events.push_back(frames(1.f / 60, 16, 120));
    ReplayEvent q;
    q.What = ReplayEvent::Kind::Request;
    q.Url = "http://127.0.0.1:9/goods/inter/app/reg/data";
    q.Method = "POST";
    q.Json = R"({"ver-code":"100"})";
    log.Events.push_back(q);
    // The second request reuses the first one's fields with the next id. Ids run 0, 1 in the order
    // of sending, and a request out of that order is refused.
    q.Id = 1;
    q.ToService = false;
    log.Events.push_back(q);
    // An uneven frame time and a clock that steps back 3 ms: both must come through the round trip
    // exactly.
    log.Events.push_back(frames(0.0171f, -3, 1));
    ReplayEvent a;
    a.What = ReplayEvent::Kind::Answer;
    a.Body = R"({"bizCode":"SUC-CODE"})";
    log.Events.push_back(a);
    a.Id = 1;
    a.Body = std::string("\xff\xfe binary", 9);  // not UTF-8: kept as base64
    log.Events.push_back(a);
    ReplayEvent c;
    c.What = ReplayEvent::Kind::Command;
    c.Line = "tapcell 4";
    log.Events.push_back(c);
    // Six input kinds, each filling only the fields that belong to it. The round trip compares
    // whole events, so the other fields stay at plain values: 0, empty, false, and button 1.
    for (auto kind : {ReplayInput::Kind::MouseDown, ReplayInput::Kind::MouseMove, ReplayInput::Kind::FingerUp,
                      ReplayInput::Kind::Text, ReplayInput::Kind::Key, ReplayInput::Kind::Pause}) {
        ReplayEvent e;
        e.What = ReplayEvent::Kind::Input;
        e.Input.What = kind;
        const bool pointer = kind == ReplayInput::Kind::MouseDown || kind == ReplayInput::Kind::MouseMove ||
                             kind == ReplayInput::Kind::FingerUp;
        e.Input.X = pointer ? 0.25f : 0;
        e.Input.Y = pointer ? 812 : 0;
        e.Input.Text = kind == ReplayInput::Kind::Text ? "héllo" : "";
        e.Input.Key = kind == ReplayInput::Kind::Key ? 13 : 0;
        e.Input.Paused = kind == ReplayInput::Kind::Pause;
        e.Input.Button = kind == ReplayInput::Kind::MouseDown ? 3 : 1;
        log.Events.push_back(e);
    }
    log.Events.push_back(frames(1.f / 60, 0, 2));
    ReplayEvent end;
    end.What = ReplayEvent::Kind::End;
    end.Frames = 123;
    end.Record = R"({"Level":3,"Gold":1.5})";
    log.Events.push_back(end);
    return log;
}

// Equality is checked twice: the parsed structures match the originals, and writing them again
// gives the same text. The second check also catches a value that parses well but is written
// differently the next time.
TEST(ReplayFile, ReadsBackEverythingItWrites) {
    const ReplayLog log = SampleLog();
    const std::string text = ReplayFile::Write(log);
    ReplayLog back;
    std::string error;
    ASSERT_TRUE(ReplayFile::Parse(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back.Header, log.Header);
    EXPECT_EQ(back.Events, log.Events);
    EXPECT_EQ(back.FrameCount, 123);
    // The answer body that is not UTF-8 must have taken the base64 form; otherwise the round trip
    // would not have exercised that path.
    EXPECT_NE(text.find("\"base64\""), std::string::npos);
    EXPECT_EQ(ReplayFile::Write(back), text);
}

// Starts from a good file and spoils one thing per case, so the message found must come from that
// one change. The expected text is matched as a part of the error, which leaves the rest of the
// wording free.
TEST(ReplayFile, RefusesWhatItCannotPlayBackAndNamesTheLine) {
    const std::string good = ReplayFile::Write(SampleLog());
    const auto lines = [&] {
        std::vector<std::string> out;
        std::string line;
        std::istringstream in(good);
        while (std::getline(in, line))
            out.push_back(line);
        return out;
    }();
    // The sample with line `at` (1-based) replaced; an empty replacement drops it.
    auto with = [&](std::size_t at, const std::string& replacement) {
        // Rebuilds the file from the split lines and puts back the newline that getline removed.
        // With at = 3, the loop index 2 is the one replaced.
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (i + 1 != at || !replacement.empty()) text += (i + 1 == at ? replacement : lines[i]) + "\n";
        return text;
    };
    // Edits a piece of the header in place, so its other fields stay valid. The text to replace
    // must occur in the header exactly as the writer spells it.
    auto headerWith = [&](const std::string& from, const std::string& to) {
        std::string header = lines[1];
        const auto at = header.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return with(2, header.replace(at, from.size(), to));
    };
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {headerWith("\"hideGold\":true", "\"hideGold\":1"), "line 2: \"hideGold\" is not true or false"},
        {"", "line 0: the file is empty"},
        {"garbage\n", "line 1: not a shelfmatch replay"},
        {with(1, "shelfmatch-replay 2"), "line 1: replay format 2 is not supported (this build reads 1)"},
        {with(2, "{\"seed\":\"12\"}"), "line 2: \"service\" is missing"},
        {with(2, "[1,2"), "line 2: the header is not a JSON object"},
        {with(3, "f 2 0"), "line 3: the frame time is not 0 to 1 s"},
        {with(3, "f 0.01 0 0"), "line 3: the frame count is not 1 to"},
        {with(3, "f 0.01"), "line 3: a frame line is"},
        {with(3, "a 0 {\"text\":\"x\"}"), "line 3: an answer before the first frame"},
        {with(4, "q 7 {\"url\":\"u\",\"method\":\"POST\",\"body\":\"\",\"service\":true}"),
         "request 7 out of order"},
        {with(7, "a 5 null"), "an answer to request 5, never sent"},
        {with(8, "a 0 null"), "request 0 answered twice"},
        {with(7, "a 1 {\"base64\":\"@@@@\"}"), "base64 is broken"},
        {with(8, "c screenshot /etc/passwd"), "is not a command that feeds the game"},
        {with(9, "e {\"t\":\"warp\"}"), "unknown event \"warp\""},
        {with(9, "e {\"t\":\"down\",\"touch\":false,\"x\":1e300,\"y\":1,\"b\":1}"), "out of range"},
        {with(17, "end {\"frames\":5,\"record\":\"\"}"), "the end counts 5 frames, the file holds 123"},
        {good + "f 0.01 0\n", "nothing may follow \"end\""},
        {with(8, "x y"), "unknown entry \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.says) + " in " + c.text.substr(0, 300));
        ReplayLog log;
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(c.text, log, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ReplayFile, OnlyCommandsThatFeedTheGameAreKept) {
    for (const char* yes :
         {"tap Main/UI/x", "tapxy 1 2", "tapcell 3", "type hi", "host {}", "video", "clock 5"})
        EXPECT_TRUE(ReplayFile::IsInputCommand(yes)) << yes;
    // Commands that only step, inspect or end the session are turned down. The last entry shows
    // that the whole first word has to match: beginning with "tapcell" is not enough.
    for (const char* no : {"frames 3", "wait 1", "state", "screenshot a.png", "find x", "quit", "tapcellx 1"})
        EXPECT_FALSE(ReplayFile::IsInputCommand(no)) << no;
}

TEST(Replay, RandomGamesRecordedThroughTheProgramReplayToTheSameEnd) {
    const auto dir = TempDir("replay-check");
    ReplayCheckOptions options;
    options.Game = Game();
    options.WorkDir = dir;
    options.Games = 4;  // two from level 1, two from level 3
    options.Jobs = 2;
    options.Actions = 40;
    const auto result = ReplayCheck::Run(options);
    EXPECT_EQ(result.Identical, 4);
    for (const auto& failure : result.Failures)
        ADD_FAILURE() << failure;
    // Sessions in which nothing was tapped would also replay identically, so the count shows that
    // the games were really played.
    EXPECT_GT(result.Taps, 20);
}

TEST(Replay, ABadOrChangedRecordingIsToldApart) {
    const auto dir = TempDir("replay-bad");
    // A real recording to change.
    ReplayCheckOptions options;
    options.Game = Game();
    options.Actions = 15;
    std::int64_t taps = 0;
    // An empty string means the game was recorded and checked without a failure. The recording is
    // then read from rec.txt in the game's own directory.
    ASSERT_EQ(ReplayCheck::OneGame(options, 0, dir / "game", taps), "");
    std::ifstream in(dir / "game" / "rec.txt");
    const std::string recording((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReplayLog log;
    std::string error;
    ASSERT_TRUE(ReplayFile::Parse(recording, log, error)) << error;

    ReplayLog otherSeed = log;
    // Flipping the lowest bit gives a different seed whatever the recorded one was.
    otherSeed.Header.Seed ^= 1;  // another deal
    // Only the answers that carry an identity are swapped. An answer may have no body, so that is
    // tested before searching in it.
    ReplayLog otherAnswer = log;
    for (auto& e : otherAnswer.Events)
        if (e.What == ReplayEvent::Kind::Answer && e.Body && e.Body->find("squUuid") != std::string::npos)
            e.Body = R"({"bizMsg":"","bizCode":"SUC-CODE","Time":1,"bizResp":{"squUuid":"someone-else"}})";
    struct Case {
        const char* name;
        std::string text;
        int status;
        const char* says;
    };
    // The exit status separates the outcomes: 0 when no difference was found, 3 when the replay
    // differs, 2 when the file is not a recording. Half a recording has lost its end line, so
    // there is no final state to compare with, and it still exits with 0.
    const Case cases[] = {
        {"identical", recording, 0, "\"replay\":\"identical\""},
        {"another seed", ReplayFile::Write(otherSeed), 3, "\"CellInfos\""},
        {"another identity", ReplayFile::Write(otherAnswer), 3, "\"differs\""},
        {"cut short", recording.substr(0, recording.size() / 2), 0, "no end state"},
        {"not a recording", "hello\n", 2, "not a shelfmatch replay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / "case.txt";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the child opens it.
        std::ofstream(file, std::ios::binary) << c.text;
        ChildProgram replay({Game().string(), "--replay", file.string()}, dir / "errors.txt");
        std::string out;
        // Standard output is read to its end before waiting for the exit. The error file is added
        // afterwards, so the expected words may come from either stream.
        while (auto line = replay.ReadLine(std::chrono::seconds(120)))
            out += *line + "\n";
        EXPECT_EQ(replay.Wait(std::chrono::seconds(120)), c.status);
        std::ifstream errors(dir / "errors.txt");
        out += std::string((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
        EXPECT_NE(out.find(c.says), std::string::npos)
            << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    }
    // A recording that cannot be created must end the program with status 2 instead of letting it
    // play unrecorded.
    ChildProgram unwritable({Game().string(), "--headless", "--record", "/nonexistent-dir/rec.txt"},
                            dir / "errors.txt");
    EXPECT_EQ(unwritable.Wait(std::chrono::seconds(60)), 2);
}

}  // namespace
