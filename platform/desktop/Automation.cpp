/*
 * Drives the running game from text commands and answers each with one line of JSON. Execute
 * splits a line into command and argument, checks the argument, and either acts through the engine
 * or calls a hook; Tap, Settle and Until carry out the longer commands. Commands that need the
 * game to move on call _hooks.RunFrames themselves before they answer. The parts registered
 * through AddStatePart serve two readers: the state command and the conditions of until. Hooks are
 * optional, so each is tested before it is called.
 */
#include "platform/desktop/Automation.h"

#include "engine/input/EventSystem.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/TimeUtils.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

namespace platform {
namespace {
nlohmann::json Fail(const std::string& why) {
    return {{"ok", false}, {"error", why}};
}

// Accepts a string only if all of it is one finite number: "2.5" passes, while "12x", " 5", "+5",
// "inf" and an empty string fail. The decimal point is "." in any locale. After a failure out may
// hold a partial value, so callers must look at the result first.
bool ParseFloat(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Screen rectangle (design pixels) of a node's layout rectangle.
engine::Rect ScreenRect(const engine::Node& n) {
    return engine::DrawList::ScreenRect(n);
}

// "#RRGGBBAA" of a colour.
std::string Hex(const engine::Color& c) {
    // Clamped before scaling so that each channel fits two digits: 0.5 gives 127.5, rounded to 128
    // and shown as 80, and 1.7 shows as FF.
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byte(c.R), byte(c.G), byte(c.B), byte(c.A));
    return text;
}
}  // namespace

void Automation::AddStatePart(std::string name, std::function<nlohmann::json()> part) {
    _parts[std::move(name)] = std::move(part);
}

// Runs frames until the Pending hook names nothing or maxSeconds of real time have passed. The
// limit is checked between frames, so one long frame can overrun it. If nothing is pending at the
// start, the answer comes back with zero frames run.
nlohmann::json Automation::Settle(double maxSeconds) {
    // Headless time is virtual and runs far ahead of real answers: frames run while something is
    // pending, and while only the network is, real time is given to it between frames.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::vector<std::string> waitedFor;
    int frames = 0;
    for (;;) {
        std::vector<std::string> pending = _hooks.Pending ? _hooks.Pending() : std::vector<std::string>{};
        // Each name is kept once, in the order first seen, so the answer also tells about waits
        // that ended on the way.
        for (auto& p : pending)
            if (std::find(waitedFor.begin(), waitedFor.end(), p) == waitedFor.end()) waitedFor.push_back(p);
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (pending.empty() || seconds >= maxSeconds) {
            nlohmann::json answer = {{"ok", pending.empty()},
                                     {"settled", pending.empty()},
                                     {"waitedFor", waitedFor},
                                     {"frames", frames},
                                     {"seconds", seconds}};
            if (!pending.empty()) {
                answer["error"] = "still waiting after " + std::to_string(maxSeconds) + " s";
                answer["pending"] = pending;
            }
            return answer;
        }
        if (_hooks.RunFrames) _hooks.RunFrames(1);
        ++frames;
        if (std::find(pending.begin(), pending.end(), "service") != pending.end())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Runs frames until a condition on the state parts holds or its bound in game seconds, 10 by
// default, is used up. The words are parsed once into holds, a closure that asks its part afresh
// on each test, and the loop at the end serves each kind of condition.
nlohmann::json Automation::Until(const std::string& condition) {
    std::istringstream in(condition);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    // Every condition is at least two words; a number after them is the bound.
    double bound = 10;
    // In "panel MainPanel closed 5" the 5 is taken off as the bound and three words remain. "level
    // 3" has only two words, so its 3 stays the level.
    if (words.size() > 2) {
        double v = 0;
        if (ParseFloat(words.back(), v)) {
            if (v <= 0 || v > 36000) return Fail("until: the bound is seconds from 0 to 36000");
            bound = v;
            words.pop_back();
        }
    }
    // A name nobody registered gives null, which the conditions below read as no open panel, no
    // tip and no level.
    auto part = [this](const char* name) {
        auto it = _parts.find(name);
        return it == _parts.end() ? nlohmann::json(nullptr) : it->second();
    };
    std::function<bool()> holds;
    std::string what;
    if (words.size() >= 2 && words.size() <= 3 && words[0] == "panel" &&
        (words.size() == 2 || words[2] == "open" || words[2] == "closed")) {
        const std::string name = words[1];
        const bool open = words.size() == 2 || words[2] == "open";
        what = "panel " + name + (open ? " open" : " closed");
        holds = [part, name, open] {
            const nlohmann::json panels = part("panels");
            const nlohmann::json list =
                panels.is_object() ? panels.value("open", nlohmann::json::array()) : nlohmann::json::array();
            const bool isOpen = std::find(list.begin(), list.end(), name) != list.end();
            return isOpen == open;
        };
    } else if (words.size() == 2 && (words[0] == "tip" || words[0] == "level")) {
        double v = 0;
        // The limit of 1e9 keeps the cast to int in range, and the floor test refuses 3.5 instead
        // of cutting it to 3.
        if (!ParseFloat(words[1], v) || v != std::floor(v) || std::fabs(v) > 1e9)
            return Fail("until " + words[0] + " needs a whole number");
        const int id = static_cast<int>(v);
        what = words[0] + " " + words[1];
        if (words[0] == "tip") {
            holds = [part, id] {
                const nlohmann::json panels = part("panels");
                if (!panels.is_object()) return false;
                for (const auto& tip : panels.value("popTips", nlohmann::json::array()))
                    if (tip.value("id", -1) == id) return true;
                return false;
            };
        } else {
            holds = [part, id] {
                const nlohmann::json board = part("board");
                return board.is_object() && board.value("level", -1) == id;
            };
        }
    } else {
        return Fail("until takes panel NAME [open|closed], tip ID or level N, then at most SECONDS");
    }
    // Seconds become frames at 60 a second, rounded up: 2.5 gives 150 and 0.01 gives 1. The small
    // subtraction stops floating-point noise just above a whole number from adding a frame.
    const int most = static_cast<int>(std::ceil(bound * 60 - 1e-6));
    int frames = 0;
    // Tested before the first frame and again after the last one, so a condition already true
    // costs no frames and one that comes true on the final frame still counts. Frames are counted
    // even without a RunFrames hook, which keeps the loop finite.
    while (!holds()) {
        if (frames >= most) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", bound);
            nlohmann::json answer = Fail(what + ": not so after " + seconds + " s of game time");
            answer["frames"] = frames;
            return answer;
        }
        if (_hooks.RunFrames) _hooks.RunFrames(1);
        ++frames;
    }
    return {{"ok", true}, {"frames", frames}, {"time", engine::Time::TimeSinceStart()}};
}

// Sends a tap to a point and names the node found there, or null. That node can differ from the
// one the caller aimed at, for example when the input mask covers it, so "ok" says only that the
// tap was sent, while "hit" tells what lay at the point.
nlohmann::json Automation::Tap(float x, float y) {
    auto& events = engine::EventSystem::Instance();
    engine::Node* hit = events.HitTest({x, y});
    // The name now: the tap may well destroy what it hit (a panel closing).
    nlohmann::json j{{"ok", true}, {"x", x}, {"y", y}};
    j["hit"] = hit ? nlohmann::json(hit->Name()) : nlohmann::json(nullptr);
    events.Tap({x, y});
    if (_hooks.RunFrames) _hooks.RunFrames(2);  // press on one frame, release on the next
    return j;
}

std::string Automation::Execute(const std::string& rawLine) {
    std::string line = rawLine;
    // Only the end is trimmed. A leading space leaves cmd empty, and the line is refused as an
    // empty command.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    std::string cmd, rest;
    // The split is at the first space alone, so rest keeps its inner spaces: "type a b" types "a
    // b".
    auto sp = line.find(' ');
    cmd = line.substr(0, sp);
    rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    nlohmann::json answer;
    try {
        engine::Node* root = engine::FrameLoop::Instance().Scene();
        if (cmd.empty()) {
            answer = Fail("empty command");
        } else if (cmd == "frames" || cmd == "wait") {
            double v = 0;
            if (!ParseFloat(rest, v) || v < 0 || v > 36000) {
                answer = Fail(cmd + " needs a number from 0 to 36000");
            } else {
                // A frame count is cut to a whole number, 2.9 to 2, while seconds are rounded up
                // to frames, 0.51 to 31.
                int frames =
                    cmd == "frames" ? static_cast<int>(v) : static_cast<int>(std::ceil(v * 60 - 1e-6));
                if (_hooks.RunFrames) _hooks.RunFrames(frames);
                answer = {{"ok", true}, {"frames", frames}, {"time", engine::Time::TimeSinceStart()}};
            }
        } else if (cmd == "tap" || cmd == "find") {
            engine::Node* n = root && !rest.empty() ? root->Find(rest) : nullptr;
            if (!n) {
                answer = Fail("no node at " + rest);
            } else if (cmd == "find") {
                engine::Rect r = ScreenRect(*n);
                answer = {{"ok", true}, {"active", n->ActiveInHierarchy()},
                          {"x", r.X},   {"y", r.Y},
                          {"w", r.W},   {"h", r.H}};
                // What it shows: a label's text, a picture's path, and their colour.
                if (auto* label = n->GetComponent<engine::Label>()) {
                    answer["text"] = label->Text;
                    answer["color"] = Hex(label->GetColor());
                } else if (auto* image = n->GetComponent<engine::Image>()) {
                    answer["sprite"] = image->GetSprite() ? image->GetSprite()->Name() : "";
                    answer["color"] = Hex(image->GetColor());
                }
            } else if (!n->ActiveInHierarchy()) {
                answer = Fail("node is not active: " + rest);
            } else {
                engine::Rect r = ScreenRect(*n);
                // The centre of the rectangle: x 100 with width 50 taps at 125. The tap goes by
                // position, so a node lying over this one can receive it.
                answer = Tap(r.X + r.W / 2, r.Y + r.H / 2);
            }
        } else if (cmd == "tapcell" || cmd == "findcell") {
            double v = -1;
            engine::Node* n = nullptr;
            // A fraction is dropped, so "3.7" means cell 3. A bad number, a missing hook and a
            // null from the hook all end in the same refusal.
            if (ParseFloat(rest, v) && v >= 0 && v < 1e6) {
                if (_hooks.CellNode) n = _hooks.CellNode(static_cast<int>(v));
            }
            if (!n) {
                answer = Fail("no board cell " + rest);
            } else if (cmd == "findcell") {
                engine::Rect r = ScreenRect(*n);
                answer = {{"ok", true},        {"active", n->ActiveInHierarchy()},
                          {"name", n->Name()}, {"x", r.X},
                          {"y", r.Y},          {"w", r.W},
                          {"h", r.H}};
            } else if (!n->ActiveInHierarchy()) {
                answer = Fail("cell is not shown: " + rest);
            } else {
                engine::Rect r = ScreenRect(*n);
                answer = Tap(r.X + r.W / 2, r.Y + r.H / 2);
            }
        } else if (cmd == "hit") {
            std::istringstream in(rest);
            std::string xs, ys;
            in >> xs >> ys;
            double x, y;
            if (!ParseFloat(xs, x) || !ParseFloat(ys, y)) {
                answer = Fail("hit needs X Y");
            } else {
                engine::Node* hit =
                    engine::EventSystem::Instance().HitTest({static_cast<float>(x), static_cast<float>(y)});
                answer = {{"ok", true}, {"hit", hit ? nlohmann::json(hit->Name()) : nlohmann::json(nullptr)}};
            }
        } else if (cmd == "tapxy") {
            std::istringstream in(rest);
            std::string xs, ys;
            in >> xs >> ys;
            double x, y;
            if (!ParseFloat(xs, x) || !ParseFloat(ys, y))
                answer = Fail("tapxy needs X Y");
            else
                answer = Tap(static_cast<float>(x), static_cast<float>(y));
        } else if (cmd == "type") {
            if (_hooks.Type) _hooks.Type(rest);
            if (_hooks.RunFrames) _hooks.RunFrames(1);
            answer = {{"ok", true}};
        } else if (cmd == "host") {
            bool ok = _hooks.HostMessage && _hooks.HostMessage(rest);
            if (_hooks.RunFrames) _hooks.RunFrames(1);
            answer = ok ? nlohmann::json{{"ok", true}} : Fail("no host to deliver to");
        } else if (cmd == "video") {
            auto request = _hooks.RequestVideo;
            if (!request || (!rest.empty() && rest != "inter")) {
                answer = Fail(request ? "video takes nothing or \"inter\"" : "no host to ask");
            } else {
                request(rest == "inter");
                if (_hooks.RunFrames) _hooks.RunFrames(1);
                answer = {{"ok", true}};
            }
        } else if (cmd == "clock") {
            double v = 0;
            if (!ParseFloat(rest, v) || std::fabs(v) > 1e9) {
                answer = Fail("clock needs seconds");
            } else {
                // The value is an offset, negative to go back; its fraction is dropped, so -1.5
                // shifts by -1.
                TimeUtils::ShiftClock(std::chrono::seconds(static_cast<long long>(v)));
                answer = {{"ok", true}, {"now", TimeUtils::Instance().TimeSeconds()}};
            }
        } else if (cmd == "serviceclock") {
            double v = 0;
            if (!ParseFloat(rest, v) || std::fabs(v) > 1e9)
                answer = Fail("serviceclock needs seconds");
            else if (!_hooks.ShiftServiceClock || !_hooks.ShiftServiceClock(static_cast<long long>(v)))
                answer = Fail("no embedded service to move the clock of");
            else
                answer = {{"ok", true}};
        } else if (cmd == "state") {
            // Only the parts asked for are run. A name that matches none leaves s empty and is
            // refused, while plain "state" with no parts registered answers with an empty object.
            nlohmann::json s = nlohmann::json::object();
            for (auto& [name, part] : _parts)
                if (rest.empty() || rest == name) s[name] = part();
            if (!rest.empty() && s.empty())
                answer = Fail("no state part " + rest);
            else
                answer = {{"ok", true}, {"state", s}, {"frame", engine::Time::FrameCount()}};
        } else if (cmd == "settle") {
            double v = 10;
            // This limit is real time, unlike the bound of until, which counts game frames.
            if (!rest.empty() && (!ParseFloat(rest, v) || v <= 0 || v > 600))
                answer = Fail("settle takes a number of seconds up to 600");
            else
                answer = Settle(v);
        } else if (cmd == "until") {
            answer = Until(rest);
        } else if (cmd == "show") {
            std::string panel = rest.substr(0, rest.find(' '));
            // Everything after the first space is passed on as one string: "show MainPanel a b"
            // gives "a b".
            std::string arg = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
            std::string message;
            if (panel.empty()) {
                answer = Fail("show needs a panel name");
            } else if (!_hooks.ShowPanel) {
                answer = Fail("no panel opener");
            } else if (_hooks.ShowPanel(panel, arg, message)) {
                if (_hooks.RunFrames) _hooks.RunFrames(1);
                answer = {{"ok", true}, {"panel", panel}};
                if (!message.empty()) answer["note"] = message;
            } else {
                answer = Fail(message);
            }
        } else if (cmd == "screenshot") {
            if (rest.empty())
                answer = Fail("screenshot needs a file");
            else if (_hooks.Screenshot && _hooks.Screenshot(rest))
                answer = {{"ok", true}, {"file", rest}};
            else
                answer = Fail("cannot write " + rest);
        } else if (cmd == "draw") {
            answer = _hooks.Draw && _hooks.Draw() ? nlohmann::json{{"ok", true}} : Fail("cannot draw");
        } else if (cmd == "quit") {
            _quit = true;
            if (_hooks.Quit) _hooks.Quit();
            answer = {{"ok", true}};
        } else {
            answer = Fail("unknown command: " + cmd);
        }
    } catch (const std::exception& e) {
        // An exception from a hook or state part becomes an ordinary refusal. Frames already run
        // are not undone.
        answer = Fail(std::string("command failed: ") + e.what());
    }
    // Dumped without indentation, so the answer stays on one line. Bytes that are not valid UTF-8,
    // for example from a command echoed in an error, are replaced; the library's default handler
    // would throw here, outside the try block.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
