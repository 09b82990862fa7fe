// Recording a session of the desktop game and playing it back exactly (--record FILE and
// --replay FILE). The game is deterministic but for what enters it from outside; a recording
// keeps exactly that: the seed of its random sources, the stored settings and the host's codes at
// the start, every frame's time step and wall clock, the window's input events or the automation
// commands that feed the game, and every service answer with the frame it was handed over in.
// A replay runs headless in a fresh data folder, answers the game's requests from the recording
// instead of the network, feeds everything back at the same frames, and checks that the stored
// player record (board and balances included) ends as it did.
#pragma once

#include "game/net/HttpManager.h"
#include "platform/desktop/replay/ReplayFile.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Automation;
struct DesktopHostSetup;
struct DesktopOptions;

class ReplaySession {
public:
    // Exit statuses of a replay.
    static constexpr int Identical = 0;
    static constexpr int Differs = 3;

    // From the options: a recorder (--record), a player (--replay) or a session that does
    // nothing. A player reads and checks the whole file first and sets the options the
    // recording ran with (headless, the recorded service address, country and videos, a fresh
    // data folder holding the recorded host codes). Null with `error` for a bad file.
    static std::unique_ptr<ReplaySession> Prepare(DesktopOptions& options, std::string& error);
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // After the game is configured and before its scene loads, with the screen's size in pixels
    // and the desktop host: seeds the random sources, sets the clock and the network in place,
    // and for a replay puts the stored settings back.
    void Start(int screenWidth, int screenHeight, const DesktopHostSetup& host);
    // Recording: an event of the window (only the kinds that reach the game are kept) and an
    // automation command line (only the commands that feed the game are kept).
    void Seen(const SDL_Event& event);
    void Command(const std::string& line);

    // A replay runs the frames itself: StepFrame plays the next run of frames with what came
    // before them; false once the recording is played out.
    bool Drives() const { return _mode == Mode::Replay; }
    bool StepFrame();

    // After the quit notification (the record is saved): a recording writes its end; a replay
    // compares and prints its verdict as one JSON line. Returns the exit status.
    int Finish();

private:
    enum class Mode { Off, Record, Replay };
    struct Held {  // an answer that came in, handed to the game at the start of the next frame
        std::int64_t Id = 0;
        std::optional<std::string> Body;
        HttpManager::Callback Done;
    };

    ReplaySession(Mode mode, DesktopOptions& options) : _mode(mode), _options(options) {}
    void OnFrame();                           // inside every frame, before input is handled
    void Dispatch(const ReplayInput& input);  // an input event handed over as the window's loop does
    void Diverged(const std::string& why);
    static std::int64_t NowMs();

    Mode _mode = Mode::Off;
    DesktopOptions& _options;
    std::filesystem::path _file;
    std::int64_t _clockMs = 0;  // the wall clock the game sees, ms since 1970
    std::int64_t _frames = 0;
    std::int64_t _nextRequest = 0;  // requests the game has sent

    // Recording.
    ReplayWriter _writer;
    std::vector<Held> _held;

    // Replay.
    ReplayLog _log;
    std::size_t _next = 0;                          // the next event of the log
    std::vector<const ReplayEvent*> _frameAnswers;  // for the frame being played
    std::int64_t _frameClockStep = 0;
    std::map<std::int64_t, const ReplayEvent*> _recordedRequests;
    std::map<std::int64_t, HttpManager::Callback> _waiting;  // requests sent, not answered yet
    std::vector<std::string> _divergences;
    std::unique_ptr<Automation> _automation;
    std::filesystem::path _tempDir;
    SDL_Window* _window = nullptr;  // a hidden stand-in for the recorded window (maps the mouse)
};

}  // namespace platform
