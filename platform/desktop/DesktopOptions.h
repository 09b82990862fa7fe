// The desktop program's settings: the command line over the settings file
// (<data dir>/settings.json) over the defaults.
#pragma once

#include <SDL.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace platform {

struct DesktopOptions {
    bool Headless = false;
    bool Automation = false;
    bool Dev = false;
    bool Help = false;
    std::filesystem::path DataDir;          // default $XDG_DATA_HOME/shelfmatch (~/.local/share/shelfmatch)
    std::string ServiceUrl;                 // empty: start the embedded service
    std::string CaFile;                     // CA certificate for a private HTTPS service
    std::filesystem::path ServiceEconomy;   // economy settings file of the embedded service
    std::string Country = "US";             // what the desktop host reports
    std::string Ara;                        // region value reported with the country
    bool OpenStoreOnReview = false;         // the review request opens the store address
    double VideoSeconds = 3;                // length of a pretend video
    std::string VideoOutcome = "complete";  // headless videos: "complete" or "error"
    int Width = 540, Height = 960;          // window size in screen pixels
    int Frames = 600;                       // headless without automation: frames to run
    std::size_t MaxAnswerBytes = 0;         // longest service answer taken; 0 = the default, 1 MiB
    double ServiceTimeoutSeconds = 0;       // one attempt's limit with the service; 0 = the default, 10 s
    std::filesystem::path RecordFile;       // --record: write the session there (Replay.h)
    std::filesystem::path ReplayFile;       // --replay: play that recording back headless
    bool HideGold = false;                  // the game in gold-hidden mode from its start
};

// False with a message for anything it does not understand.
bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& out, std::string& error);
const char* DesktopUsage();
std::filesystem::path DefaultDataDir();

// The desktop host as the program uses it (set up by the host wiring).
struct DesktopHostSetup {
    std::function<bool(const std::string& json)> Deliver;  // a message as the host would send it
    std::function<void()> Shutdown;
    std::function<nlohmann::json()> State;  // what the host has seen and done
    std::function<bool()> Busy;             // a video is playing: a report will follow
};
DesktopHostSetup SetUpDesktopHost(const DesktopOptions& options);

class Automation;
// The game's parts of the automation port: board, player, panels, video and host state, taps on
// cells, videos asked for as the game asks, what is pending, panels opened as their openers would.
void WireGameAutomation(Automation& automation, const DesktopHostSetup& host);

// Keyboard input for the focused text field.
void TypeText(const std::string& text);
void KeyDown(SDL_Keycode key);

}  // namespace platform
