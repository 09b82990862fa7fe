// The automation port: one command per line in, one JSON line out. End-to-end tests and
// scripts drive the running game through it as a player would (taps go through the real hit
// test and buttons; time passes frame by frame on the virtual clock).
//
//   frames N            run N frames of 1/60 s             wait SECONDS   run frames for that long
//   tap NODE_PATH       tap the centre of a node ("Main/UI/Layer4/MessagePanel/main/Ok")
//   tapxy X Y           tap a point in design pixels (1080x1920, origin top left)
//   tapcell INDEX       tap the board cell with that index (see `state board`)
//   findcell INDEX      that cell's screen rectangle, as `find` gives a node's
//   hit X Y             which node a tap at that point would reach (nothing is tapped)
//   type TEXT           type into the focused text input
//   host JSON           deliver a host message as the phone's host would
//   video [inter]       ask the host for a rewarded video (or an interstitial) as the game does
//   clock SECONDS       shift the device's wall clock (as a player would set it)
//   serviceclock SECONDS  shift the embedded service's clock (the day the daily coins count in)
//   settle [SECONDS]    run frames until no service exchange, host message or start-up step is
//                       pending (at most SECONDS of real time, 10 by default)
//   until CONDITION [SECONDS]
//                       run frames until the condition holds, at most SECONDS of game time (10 by
//                       default); it fails with the time it gave when the condition never came:
//                         panel NAME [open|closed]   a panel is open (or closed again)
//                         tip ID                     a pop tip of that text row is on screen
//                         level N                    the board is laid out for level N
//                       For what a game timer brings (a panel 1.5 s after the last landing, a
//                       tip); the service is waited for with settle.
//   show PANEL [ARG]    open a panel as its usual opener would ("show DaoJuGetPanel 2"); a "note"
//                       in the answer says what covers it (a new player's tutorial); a name
//                       that is no panel is refused with the names of those there are
//   state [PART]        dump state: every registered part, or one ("player", "board", ...)
//   screenshot FILE     render the current frame to a PNG
//   draw                render the current frame as a window would show it, writing nothing
//                       (what a start costs up to its first picture on screen)
//   find NODE_PATH      whether a node exists and is active, with its screen rectangle (and
//                       what it shows: a label's text or a picture's path, with the colour)
//   quit                leave
// Unknown or malformed commands answer {"ok":false,"error":...} and the game goes on.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace platform {

class Automation {
public:
    struct Hooks {
        std::function<void(int frames)> RunFrames;                 // advances the game
        std::function<bool(const std::string& file)> Screenshot;   // renders and writes a PNG
        std::function<bool()> Draw;                                // renders only
        std::function<bool(const std::string& json)> HostMessage;  // hands a message to the host bridge
        std::function<void(const std::string& text)> Type;         // text input
        std::function<void()> Quit;
        std::function<engine::Node*(int index)> CellNode;     // the scene object of a board cell
        std::function<void(bool interstitial)> RequestVideo;  // as the game asks the host
        // What the game is still waiting for ("service", "host", "start-up"); empty when settled.
        std::function<std::vector<std::string>()> Pending;
        // Opens a panel as its opener would; false with the reason in `message`, true with what a
        // caller should know about it there (or nothing).
        std::function<bool(const std::string& panel, const std::string& arg, std::string& message)> ShowPanel;
        // Moves the embedded game service's clock (which the game's "clock" does not move: a
        // player sets the device's clock, never the service's); false without an embedded service.
        std::function<bool(long long seconds)> ShiftServiceClock;
    };

    explicit Automation(Hooks hooks) : _hooks(std::move(hooks)) {}
    Hooks& Wiring() { return _hooks; }

    // A part of the `state` answer ("player", "board", "panels", ...).
    void AddStatePart(std::string name, std::function<nlohmann::json()> part);

    // Runs one command line and returns its one-line JSON answer.
    std::string Execute(const std::string& line);
    bool QuitRequested() const { return _quit; }

private:
    nlohmann::json Tap(float x, float y);
    nlohmann::json Settle(double maxSeconds);
    nlohmann::json Until(const std::string& condition);
    Hooks _hooks;
    std::map<std::string, std::function<nlohmann::json()>> _parts;
    bool _quit = false;
};

}  // namespace platform
