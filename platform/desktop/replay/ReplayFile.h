// The file of a recorded session (shelfmatch --record FILE, played back by --replay FILE): what
// entered the game from outside, frame by frame, so that a replay ends on the same board, player
// record and balances. Text, one entry a line, after a version line and a header:
//
//   shelfmatch-replay 1
//   {"seed":"...","service":"...","clock":MS,"store":{...},...}   how the session began
//   f DT CLOCK [N]       N frames (default 1) of DT seconds, the wall clock CLOCK ms later each
//   a ID {"text":...}    the answer to request ID, handed to the game in the frame just begun
//                        ({"base64":...} for a body that is not UTF-8 text, null for a failure)
//   q ID {"url":...,"method":...,"body":...,"service":true}   request ID as the game sent it
//   c COMMAND            an automation command that feeds the game (tap, type, host, video, clock, show)
//   e {"t":...}          an input event of the window (pointer with the window's size, touch,
//                        text, key, pause, resize)
//   end {"frames":N,"record":...}   the frame count and the stored player record at the end
//
// Commands and events come between frames and apply before the next frame. A file is outside
// input: Parse checks all of it and names the first line that is wrong. A last line without its
// line feed is a recording cut short while writing it, and is left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct ReplayHeader {
    std::uint64_t Seed = 0;      // of the puzzle's random source and the made-up names
    std::string ServiceUrl;      // the service the game talked to
    std::string Country = "US";  // what the desktop host reported
    std::string Ara;
    double VideoSeconds = 3;
    std::string VideoOutcome = "complete";
    bool OpenStoreOnReview = false;
    bool HideGold = false;           // gold-hidden mode (absent from older files: off)
    bool Window = false;             // recorded in a window (else headless)
    std::int32_t ScreenWidth = 540;  // the screen (window or pretend screen) at the start, pixels
    std::int32_t ScreenHeight = 960;
    std::string DeviceCode;  // the desktop host's codes
    std::string InstallCode;
    std::int64_t ClockMs = 0;                                // the wall clock at the start, ms since 1970
    std::vector<std::pair<std::string, std::string>> Store;  // stored settings at the start, in key order

    bool operator==(const ReplayHeader&) const = default;
};

struct ReplayInput {
    enum class Kind : std::uint8_t {
        MouseDown,
        MouseUp,
        MouseMove,
        FingerDown,
        FingerMove,
        FingerUp,
        Text,
        Key,
        Pause,
        Resize,  // the window took a new size
    };
    Kind What = Kind::MouseDown;
    std::int32_t Button = 1;  // mouse button
    bool Touch = false;       // a mouse event made from a touch
    float X = 0, Y = 0;       // mouse: window pixels; finger: 0..1
    std::int32_t Width = 0;   // mouse: the window's size then (it maps pixels to the canvas); resize
    std::int32_t Height = 0;
    std::string Text;      // typed text
    std::int32_t Key = 0;  // key code
    bool Paused = false;   // Pause: minimised (true) or restored

    bool operator==(const ReplayInput&) const = default;
};

struct ReplayEvent {
    enum class Kind : std::uint8_t { Frames, Answer, Request, Command, Input, End };
    Kind What = Kind::Frames;
    // Frames
    float Dt = 0;
    std::int64_t ClockDeltaMs = 0;
    std::int64_t Count = 1;
    // Answer and Request
    std::int64_t Id = 0;
    std::optional<std::string> Body;  // Answer: the body; none for a failure
    std::string Url, Method, Json;    // Request
    bool ToService = true;
    // Command
    std::string Line;
    // Input
    ReplayInput Input;
    // End
    std::int64_t Frames = 0;
    std::string Record;

    bool operator==(const ReplayEvent&) const = default;
};

struct ReplayLog {
    ReplayHeader Header;
    std::vector<ReplayEvent> Events;
    std::int64_t FrameCount = 0;  // frames in all
};

class ReplayFile {
public:
    static constexpr const char* Magic = "shelfmatch-replay";  // the first word of the version line
    static constexpr int Version = 1;
    static constexpr std::size_t MaxBytes = std::size_t(512) << 20;  // a file beyond this is refused
    static constexpr std::int64_t MaxFrames = 100'000'000;           // about 19 days at 60 frames a second

    // The automation commands that feed the game (the rest only look, or drive the frames).
    static bool IsInputCommand(std::string_view line);

    // Reading (ReplayFile.cpp). False with `error` ("line N: why") for anything this build
    // cannot play back exactly.
    static bool Parse(std::string_view text, ReplayLog& out, std::string& error);
    static bool Load(const std::filesystem::path& file, ReplayLog& out, std::string& error);
    // Writing (ReplayWriter.cpp). The text of a whole log, as ReplayWriter writes it line by line
    // (runs of frames as they are).
    static std::string Write(const ReplayLog& log);

    // The line of one entry, without its line feed.
    static std::string HeaderLine(const ReplayHeader& header);
    static std::string EntryLine(const ReplayEvent& event);
};

// Writes a recording as it happens; runs of equal frames are written as one line.
class ReplayWriter {
public:
    bool Open(const std::filesystem::path& file, const ReplayHeader& header, std::string& error);
    bool IsOpen() const { return _out.is_open(); }

    void Frame(float dt, std::int64_t clockDeltaMs);
    void Request(std::int64_t id, const std::string& url, const std::string& method, const std::string& body,
                 bool toService);
    void Answer(std::int64_t id, const std::string* body);
    void Command(const std::string& line);
    void Input(const ReplayInput& input);
    void End(std::int64_t frames, const std::string& record);
    void Close();

private:
    void FlushRun();
    void Entry(const ReplayEvent& event, bool flush);
    void Line(const std::string& line);
    std::ofstream _out;
    float _runDt = 0;
    std::int64_t _runClock = 0;
    std::int64_t _runCount = 0;
};

}  // namespace platform
