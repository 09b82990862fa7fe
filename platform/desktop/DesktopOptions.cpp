/*
 * Builds the program's settings from three layers: the defaults in DesktopOptions, the JSON
 * settings file in the data folder, and the command line, which wins. The arguments have to be
 * read first, because they may name the folder the file lies in. ParseDesktopOptions keeps a flag
 * for each option that both layers can set, so that the file fills in just those left out. Two
 * small functions at the end pass typed text and keys to the focused text field.
 */
#include "platform/desktop/DesktopOptions.h"

#include "engine/ui/TextInput.h"

#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace platform {

const char* DesktopUsage() {
    return "usage: shelfmatch [options]\n"
           "  --headless            no window (offscreen drawing, virtual clock)\n"
           "  --automation          read commands on stdin, answer JSON lines on stdout\n"
           "  --dev                 development log on\n"
           "  --data-dir DIR        where the player's data lives\n"
           "  --service URL         game service address (default: start one in-process)\n"
           "  --ca-file FILE        CA certificate for a private HTTPS service\n"
           "  --service-economy FILE  economy settings of the embedded service (its --economy)\n"
           "  --country CC          country the desktop host reports (default US)\n"
           "  --video-seconds S     length of a rewarded video (default 3)\n"
           "  --video-outcome X     headless video outcome: complete | error\n"
           "  --window WxH          window size (default 540x960)\n"
           "  --frames N            headless without automation: frames to run (default 600)\n"
           "  --record FILE         record the session (seed, input, service answers) into FILE\n"
           "  --replay FILE         play a recording back headless and check it ends the same\n"
           "  --hide-gold           gold-hidden mode, as a host may ask for (no gold, ranking or winners)\n";
}

// The first usable place wins. With XDG_DATA_HOME unset and HOME=/home/player the result is
// /home/player/.local/share/shelfmatch; with neither, it is a folder under the working directory.
// Nothing is created here.
std::filesystem::path DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the path would become relative
    // to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "shelfmatch";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "shelfmatch";
    return std::filesystem::current_path() / "shelfmatch-data";
}

namespace {
// Overwrites only the members whose key is present with the right JSON type, so the caller must
// pass in values that are already good defaults. A missing file is normal and passes in silence.
void ReadSettingsFile(const std::filesystem::path& file, DesktopOptions& o) {
    std::ifstream in(file);
    if (!in) return;
    // With exceptions turned off, malformed text gives a discarded value, which is no object
    // either; the one test below covers broken JSON and JSON of another shape.
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        engine::Log::Error("Settings file " + file.string() + " is not a JSON object; using the defaults");
        return;
    }
    auto str = [&](const char* key, std::string& v) {
        if (auto it = j.find(key); it != j.end() && it->is_string()) v = it->get<std::string>();
    };
    str("service", o.ServiceUrl);
    str("caFile", o.CaFile);
    str("country", o.Country);
    str("ara", o.Ara);
    str("videoOutcome", o.VideoOutcome);
    if (auto it = j.find("openStoreOnReview"); it != j.end() && it->is_boolean())
        o.OpenStoreOnReview = it->get<bool>();
    if (auto it = j.find("videoSeconds"); it != j.end() && it->is_number())
        o.VideoSeconds = it->get<double>();
    // Only a whole number without a sign passes: -1 or 2.5 is ignored and the present value stays.
    if (auto it = j.find("maxAnswerBytes"); it != j.end() && it->is_number_unsigned())
        o.MaxAnswerBytes = it->get<std::size_t>();
    if (auto it = j.find("serviceTimeoutSeconds"); it != j.end() && it->is_number()) {
        const double seconds = it->get<double>();
        // 600 is taken; 0 and 601 are logged and leave the member as it was.
        if (seconds > 0 && seconds <= 600)
            o.ServiceTimeoutSeconds = seconds;
        else
            engine::Log::Error("Settings file " + file.string() +
                               ": serviceTimeoutSeconds must lie above 0 and "
                               "at most 600; using the default");
    }
}
}  // namespace

bool ParseDesktopOptions(int argc, char** argv, DesktopOptions& o, std::string& error) {
    // Arguments are gathered in a value of their own and o is written only after the loop: on a
    // bad argument the caller's options stay as they were and just error is set.
    DesktopOptions cli;
    bool countrySet = false, serviceSet = false, videoSecondsSet = false, outcomeSet = false, caSet = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option. An option that stands last has no value, and parsing stops.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless")
            cli.Headless = true;
        else if (a == "--automation")
            cli.Automation = true;
        else if (a == "--dev")
            cli.Dev = true;
        else if (a == "--help" || a == "-h")
            cli.Help = true;
        else if (a == "--hide-gold")
            cli.HideGold = true;
        else if (a == "--data-dir") {
            if (!value(v)) return false;
            cli.DataDir = v;
        } else if (a == "--service") {
            if (!value(cli.ServiceUrl)) return false;
            serviceSet = true;
        } else if (a == "--ca-file") {
            if (!value(cli.CaFile)) return false;
            caSet = true;
        } else if (a == "--service-economy") {
            if (!value(v)) return false;
            cli.ServiceEconomy = v;
        } else if (a == "--country") {
            if (!value(cli.Country)) return false;
            countrySet = true;
        } else if (a == "--video-outcome") {
            if (!value(cli.VideoOutcome)) return false;
            if (cli.VideoOutcome != "complete" && cli.VideoOutcome != "error") {
                error = "--video-outcome is complete or error";
                return false;
            }
            outcomeSet = true;
        } else if (a == "--video-seconds") {
            if (!value(v)) return false;
            char* end = nullptr;
            cli.VideoSeconds = std::strtod(v.c_str(), &end);
            // strtod must have used the whole text: 2.5 passes, while 3s stops at the s and is
            // refused. Zero is allowed.
            if (!end || *end || cli.VideoSeconds < 0 || cli.VideoSeconds > 600) {
                error = "--video-seconds needs seconds from 0 to 600";
                return false;
            }
            videoSecondsSet = true;
        } else if (a == "--window") {
            if (!value(v)) return false;
            // Both numbers must be read, so 540 alone is refused; each side must lie from 100 to
            // 8000.
            if (std::sscanf(v.c_str(), "%dx%d", &cli.Width, &cli.Height) != 2 || cli.Width < 100 ||
                cli.Height < 100 || cli.Width > 8000 || cli.Height > 8000) {
                error = "--window needs WIDTHxHEIGHT";
                return false;
            }
        } else if (a == "--record" || a == "--replay") {
            if (!value(v)) return false;
            (a == "--record" ? cli.RecordFile : cli.ReplayFile) = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            cli.Frames = std::atoi(v.c_str());
            if (cli.Frames <= 0) {
                error = "--frames needs a positive number";
                return false;
            }
        } else {
            error = "unknown option " + a;
            return false;
        }
    }
    o = cli;
    if (o.Help) return true;  // the usage only: no data folder made or read
    if (o.DataDir.empty()) o.DataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(o.DataDir, ec);
    // The file is read over a copy of the options so far, so a key it lacks keeps the present
    // value. With --country DE and a file that says FR, the copy holds FR, but countrySet keeps
    // DE; without the option, FR is copied over.
    DesktopOptions fromFile = o;
    ReadSettingsFile(o.DataDir / "settings.json", fromFile);
    if (!serviceSet) o.ServiceUrl = fromFile.ServiceUrl;
    if (!caSet) o.CaFile = fromFile.CaFile;
    if (!countrySet) o.Country = fromFile.Country;
    if (!videoSecondsSet) o.VideoSeconds = fromFile.VideoSeconds;
    if (!outcomeSet) o.VideoOutcome = fromFile.VideoOutcome;
    // These four have no command-line option, so no flag guards them.
    o.Ara = fromFile.Ara;
    o.OpenStoreOnReview = fromFile.OpenStoreOnReview;
    o.MaxAnswerBytes = fromFile.MaxAnswerBytes;
    o.ServiceTimeoutSeconds = fromFile.ServiceTimeoutSeconds;
    return true;
}

void TypeText(const std::string& text) {
    engine::TextInput::TypeIntoFocused(text);
}
void KeyDown(SDL_Keycode key) {
    engine::TextInput::KeyIntoFocused(key);
}

}  // namespace platform
