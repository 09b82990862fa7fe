/*
 * Records a play session into a file, or plays one back headless to check that it ends with the
 * same player record. Prepare picks the mode and, for a replay, rewrites the options from the
 * recorded header; Start then fixes the random seeds and the clock, hooks into the network and
 * wraps the frame loop's BeforeUpdate. From then on OnFrame is the shared beat: in both modes the
 * clock moves and answers reach the game only there. Seen and Command write down what comes in,
 * StepFrame feeds it back in order, and Finish writes the end state or prints the verdict.
 */
#include "platform/desktop/Replay.h"

#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/DesktopOptions.h"

#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "game/core/TimeUtils.h"
#include "game/net/InfoCache.h"
#include "game/player/UserManager.h"
#include "game/rules/ListUtil.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace platform {
namespace {

// The made-up player names draw from a source of their own; it follows the session's seed.
void SeedRandomSources(std::uint64_t seed) {
    ListUtil::Seed(seed);
    // Folds the upper half of the seed into the lower, so that seeds differing in just one half
    // still start this 32-bit source differently.
    InfoCache::Instance().Random.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32) ^ 0x9e3779b9u));
}

// The size of the window a mouse event happened in: the game maps its pixels to the canvas by it.
void WindowSize(Uint32 windowId, ReplayInput& in) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(window, &in.Width, &in.Height);
}

// Reduces an SDL event to what a replay needs; Dispatch is its counterpart and must understand
// each kind made here. Events that give no value, key releases among them, are not recorded.
std::optional<ReplayInput> InputOf(const SDL_Event& e) {
    ReplayInput in;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        in.What = e.type == SDL_MOUSEBUTTONDOWN ? ReplayInput::Kind::MouseDown : ReplayInput::Kind::MouseUp;
        in.Button = e.button.button;
        // SDL also makes mouse events out of touches; the mark is kept so that the replayed event
        // can be told apart in the same way.
        in.Touch = e.button.which == SDL_TOUCH_MOUSEID;
        in.X = static_cast<float>(e.button.x);
        in.Y = static_cast<float>(e.button.y);
        WindowSize(e.button.windowID, in);
        return in;
    case SDL_MOUSEMOTION:
        in.What = ReplayInput::Kind::MouseMove;
        in.Touch = e.motion.which == SDL_TOUCH_MOUSEID;
        in.X = static_cast<float>(e.motion.x);
        in.Y = static_cast<float>(e.motion.y);
        WindowSize(e.motion.windowID, in);
        return in;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        in.What = e.type == SDL_FINGERDOWN     ? ReplayInput::Kind::FingerDown
                  : e.type == SDL_FINGERMOTION ? ReplayInput::Kind::FingerMove
                                               : ReplayInput::Kind::FingerUp;
        // Finger positions are fractions of the window from 0 to 1, so no window size goes with
        // them.
        in.X = e.tfinger.x;
        in.Y = e.tfinger.y;
        return in;
    case SDL_TEXTINPUT:
        in.What = ReplayInput::Kind::Text;
        in.Text = e.text.text;
        return in;
    case SDL_KEYDOWN:
        in.What = ReplayInput::Kind::Key;
        in.Key = e.key.keysym.sym;
        return in;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            in.What = ReplayInput::Kind::Resize;
            in.Width = e.window.data1;
            in.Height = e.window.data2;
            return in;
        }
        if (e.window.event != SDL_WINDOWEVENT_MINIMIZED && e.window.event != SDL_WINDOWEVENT_RESTORED) break;
        in.What = ReplayInput::Kind::Pause;
        in.Paused = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
        return in;
    default:
        break;
    }
    return std::nullopt;
}

// Hands an answer to the game as the network would: its text and bytes, or nothing for a failure.
void HandOver(const HttpManager::Callback& done, const std::optional<std::string>& body) {
    if (!done) return;
    // An empty answer is not a failure: it arrives as a pointer to an empty string, a failure as
    // two null pointers. The byte copy below lives only for the length of the call.
    if (!body) {
        done(nullptr, nullptr);
        return;
    }
    const std::vector<std::uint8_t> bytes(body->begin(), body->end());
    done(&*body, &bytes);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The top-level members of two player records that differ (all of them if one is unreadable).
std::vector<std::string> DifferingMembers(const std::string& a, const std::string& b) {
    const auto ja = nlohmann::json::parse(a, nullptr, false);
    const auto jb = nlohmann::json::parse(b, nullptr, false);
    if (!ja.is_object() || !jb.is_object()) return {"the whole record"};
    // The first pass finds members changed or gone in b, the second those only b has: from {x:1,
    // y:2} and {x:1, y:3, z:0} come y and z. contains is asked first, since a const object must
    // not be indexed with a missing key.
    std::vector<std::string> out;
    for (auto it = ja.begin(); it != ja.end(); ++it)
        if (!jb.contains(it.key()) || jb[it.key()] != it.value()) out.push_back(it.key());
    for (auto it = jb.begin(); it != jb.end(); ++it)
        if (!ja.contains(it.key())) out.push_back(it.key());
    return out;
}

}  // namespace

// Asks the system clock itself: during a session the game's clock returns _clockMs, which would
// never move if it were set from its own value.
std::int64_t ReplaySession::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Must run before anything is set up from the options, since a replay overwrites them in place.
// Null means an error with its message; with neither file given, the session exists but does
// nothing.
std::unique_ptr<ReplaySession> ReplaySession::Prepare(DesktopOptions& options, std::string& error) {
    if (!options.RecordFile.empty() && !options.ReplayFile.empty()) {
        error = "--record and --replay cannot be used together";
        return nullptr;
    }
    if (!options.RecordFile.empty()) {
        std::unique_ptr<ReplaySession> s(new ReplaySession(Mode::Record, options));
        s->_file = options.RecordFile;
        // Opening the file now finds an unwritable path before the game starts; it also empties a
        // file already there. Start opens it again for the header.
        std::ofstream probe(s->_file, std::ios::binary | std::ios::trunc);
        if (!probe) {
            error = "cannot write the recording " + s->_file.string();
            return nullptr;
        }
        return s;
    }
    if (options.ReplayFile.empty())
        return std::unique_ptr<ReplaySession>(new ReplaySession(Mode::Off, options));

    std::unique_ptr<ReplaySession> s(new ReplaySession(Mode::Replay, options));
    s->_file = options.ReplayFile;
    if (!ReplayFile::Load(s->_file, s->_log, error)) return nullptr;
    // The index holds pointers into Events, so that list must not change size after this.
    for (const auto& e : s->_log.Events)
        if (e.What == ReplayEvent::Kind::Request) s->_recordedRequests[e.Id] = &e;
    const ReplayHeader& h = s->_log.Header;
    // A fresh data folder, so that a replay never touches a player's own data.
    std::error_code ec;
    for (int attempt = 0; attempt < 100 && s->_tempDir.empty(); ++attempt) {
        auto dir = std::filesystem::temp_directory_path(ec) /
                   ("shelfmatch-replay-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
        // create_directory returns false for a name that exists, so a folder left by another
        // process is never reused; the next number is tried, up to 100 names.
        if (std::filesystem::create_directory(dir, ec)) s->_tempDir = dir;
    }
    if (s->_tempDir.empty()) {
        error = "cannot make a data folder for the replay";
        return nullptr;
    }
    // The host reads its codes from this file, so it reports the recorded ones rather than making
    // new ones. The file has to be there before the host is installed.
    nlohmann::ordered_json codes = {{"DeviceCode", h.DeviceCode}, {"InstallCode", h.InstallCode}};
    std::ofstream(s->_tempDir / DesktopHost::CodesFileName) << codes.dump(2) << "\n";
    options.DataDir = s->_tempDir;
    options.Headless = true;
    options.Automation = false;
    options.ServiceUrl = h.ServiceUrl;
    options.Country = h.Country;
    options.Ara = h.Ara;
    options.VideoSeconds = h.VideoSeconds;
    options.VideoOutcome = h.VideoOutcome;
    options.OpenStoreOnReview = false;  // a replay opens nothing on the desktop
    options.HideGold = h.HideGold;
    options.Width = h.ScreenWidth;  // headless, the pretend screen has the recorded shape
    options.Height = h.ScreenHeight;
    // Standard output carries only the verdict.
    engine::Log::SetSink([](engine::Log::Channel c, std::string_view m) {
        std::fprintf(stderr, "%s%.*s\n", c == engine::Log::Channel::Error ? "[error] " : "[dev] ",
                     static_cast<int>(m.size()), m.data());
    });
    return s;
}

ReplaySession::~ReplaySession() {
    // The clock function points at this session and must be gone before the session is.
    if (_mode != Mode::Off) TimeUtils::SetClock({});
    if (_mode == Mode::Record) _writer.Close();
    if (!_tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(_tempDir, ec);
    }
}

void ReplaySession::Start(int screenWidth, int screenHeight, const DesktopHostSetup& host) {
    if (_mode == Mode::Off) return;
    auto& loop = engine::FrameLoop::Instance();
    auto& store = UserManager::Instance().Store();
    if (_mode == Mode::Record) {
        ReplayHeader h;
        h.Seed = ListUtil::EntropySeed();
        h.ServiceUrl = _options.ServiceUrl;
        h.Country = _options.Country;
        h.Ara = _options.Ara;
        h.VideoSeconds = _options.VideoSeconds;
        h.VideoOutcome = _options.VideoOutcome;
        h.OpenStoreOnReview = _options.OpenStoreOnReview;
        h.HideGold = _options.HideGold;
        h.Window = !_options.Headless;
        h.ScreenWidth = screenWidth;
        h.ScreenHeight = screenHeight;
        const auto codes =
            nlohmann::json::parse(ReadText(_options.DataDir / DesktopHost::CodesFileName), nullptr, false);
        if (codes.is_object()) {
            h.DeviceCode = codes.value("DeviceCode", "");
            h.InstallCode = codes.value("InstallCode", "");
        }
        h.ClockMs = NowMs();
        for (const auto& key : store.Keys())
            h.Store.emplace_back(key, store.GetString(key));
        std::string error;
        if (!_writer.Open(_file, h, error)) engine::Log::Error("Recording: " + error);
        SeedRandomSources(h.Seed);
        _clockMs = h.ClockMs;
        HttpManager::Instance().SetWatcher(
            [this](const HttpManager::Outgoing& out, HttpManager::Callback done) {
                // Requests are numbered in the order they are sent, and the number is all that
                // ties them to their answers. The replay counts the same way, so its third request
                // is compared with the recorded third.
                const std::int64_t id = _nextRequest++;
                _writer.Request(id, out.Url, out.Method, out.Json, out.ToService);
                // The answer waits for the next frame, where the replay hands it over too.
                return [this, id, done = std::move(done)](const std::string* text,
                                                          const std::vector<std::uint8_t>*) {
                    // Only the text is held, and HandOver rebuilds the bytes from it in both
                    // modes. A null text becomes an empty optional, so a failure is replayed as a
                    // failure.
                    _held.push_back({id, text ? std::optional<std::string>(*text) : std::nullopt, done});
                };
            });
    } else {
        const ReplayHeader& h = _log.Header;
        SeedRandomSources(h.Seed);
        _clockMs = h.ClockMs;
        for (const auto& [key, value] : h.Store)
            store.Set(key, value);
        store.Save();
        HttpManager::Instance().SetStandIn(
            [this](const HttpManager::Outgoing& out, HttpManager::Callback done) {
                const std::int64_t id = _nextRequest++;
                auto it = _recordedRequests.find(id);
                if (it == _recordedRequests.end())
                    Diverged("the game sent request " + std::to_string(id) + " (" + out.Url +
                             "), which the recording has not");
                else if (it->second->Url != out.Url || it->second->Method != out.Method ||
                         it->second->Json != out.Json || it->second->ToService != out.ToService)
                    Diverged("request " + std::to_string(id) + " differs from the recording: " + out.Url +
                             " " + HttpManager::MaskedForLog(out.Json));
                // Parked even after a mismatch, so that the replay goes on and the verdict can
                // count further differences.
                _waiting[id] = std::move(done);
            });
        Automation::Hooks hooks;
        hooks.RunFrames = [](int) {};  // the recording's frames run the game
        hooks.Screenshot = [](const std::string&) { return false; };
        hooks.HostMessage = [deliver = host.Deliver](const std::string& json) {
            return deliver && deliver(json);
        };
        hooks.Type = [](const std::string& text) { TypeText(text); };
        hooks.Quit = [] {};
        _automation = std::make_unique<Automation>(std::move(hooks));
        WireGameAutomation(*_automation, host);
        if (h.Window) {
            // Mouse positions are window pixels: a hidden window of the recorded size maps them.
            _window =
                SDL_CreateWindow("shelfmatch replay", 0, 0, h.ScreenWidth, h.ScreenHeight, SDL_WINDOW_HIDDEN);
            if (!_window)
                engine::Log::Error(std::string("Replay: no window to map the mouse by: ") + SDL_GetError());
        }
    }
    TimeUtils::SetClock(
        [this] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(_clockMs)); });
    // The callback already installed is kept and runs after OnFrame, so it sees the new time and
    // answers.
    auto inner = loop.BeforeUpdate;
    loop.BeforeUpdate = [this, inner] {
        OnFrame();
        if (inner) inner();
    };
}

void ReplaySession::OnFrame() {
    ++_frames;
    if (_mode == Mode::Record) {
        const std::int64_t now = NowMs();
        // Writes the wall time passed since the last frame, 16 for 1000 to 1016, and does so
        // before the answers: StepFrame takes those that follow a run as part of its last frame.
        _writer.Frame(engine::Time::UnscaledDeltaTime(), now - _clockMs);
        _clockMs = now;
        // Swapped out first, because a callback may send a request whose answer is added to _held
        // while this loop runs; that one waits for the next frame.
        std::vector<Held> held;
        held.swap(_held);
        for (auto& h : held) {
            // Written before it is handed over, so that requests the answer leads to follow it in
            // the file.
            _writer.Answer(h.Id, h.Body ? &*h.Body : nullptr);
            HandOver(h.Done, h.Body);
        }
        return;
    }
    if (_mode != Mode::Replay) return;
    _clockMs += _frameClockStep;
    for (const ReplayEvent* answer : _frameAnswers) {
        auto it = _waiting.find(answer->Id);
        if (it == _waiting.end()) {
            Diverged("the recording answers request " + std::to_string(answer->Id) + " in frame " +
                     std::to_string(_frames) + ", which the game has not sent by then");
            continue;
        }
        // Removed from the map before the call, since the callback may send a new request that
        // changes _waiting.
        auto done = std::move(it->second);
        _waiting.erase(it);
        HandOver(done, answer->Body);
    }
    // Emptied, or the first frame of the next run would hand them over again.
    _frameAnswers.clear();
}

void ReplaySession::Dispatch(const ReplayInput& in) {
    SDL_Event e{};
    // Gives the hidden window the size recorded with the event and returns its id, or 0 without a
    // window. The size has to be set before the event is handled, since positions are mapped by
    // it.
    auto window = [&](std::int32_t width, std::int32_t height) -> Uint32 {
        if (!_window) return 0;
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        if (width > 0 && height > 0 && (w != width || h != height)) SDL_SetWindowSize(_window, width, height);
        return SDL_GetWindowID(_window);
    };
    switch (in.What) {
    case ReplayInput::Kind::MouseDown:
    case ReplayInput::Kind::MouseUp:
        e.type = in.What == ReplayInput::Kind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<Uint8>(in.Button);
        e.button.which = in.Touch ? SDL_TOUCH_MOUSEID : 0;
        e.button.x = static_cast<Sint32>(in.X);
        e.button.y = static_cast<Sint32>(in.Y);
        e.button.windowID = window(in.Width, in.Height);
        break;
    case ReplayInput::Kind::MouseMove:
        e.type = SDL_MOUSEMOTION;
        e.motion.which = in.Touch ? SDL_TOUCH_MOUSEID : 0;
        e.motion.x = static_cast<Sint32>(in.X);
        e.motion.y = static_cast<Sint32>(in.Y);
        e.motion.windowID = window(in.Width, in.Height);
        break;
    case ReplayInput::Kind::FingerDown:
    case ReplayInput::Kind::FingerMove:
    case ReplayInput::Kind::FingerUp:
        e.type = in.What == ReplayInput::Kind::FingerDown   ? SDL_FINGERDOWN
                 : in.What == ReplayInput::Kind::FingerMove ? SDL_FINGERMOTION
                                                            : SDL_FINGERUP;
        e.tfinger.x = in.X;
        e.tfinger.y = in.Y;
        break;
    case ReplayInput::Kind::Text:
        TypeText(in.Text);
        return;
    case ReplayInput::Kind::Key:
        KeyDown(static_cast<SDL_Keycode>(in.Key));
        return;
    case ReplayInput::Kind::Pause:
        engine::FrameLoop::Instance().NotifyPause(in.Paused);
        return;
    case ReplayInput::Kind::Resize:
        window(in.Width, in.Height);
        engine::FrameLoop::Instance().SetScreenSize(in.Width, in.Height);
        return;
    }
    engine::EventSystem::Instance().HandleSdlEvent(e);
}

void ReplaySession::Seen(const SDL_Event& event) {
    if (_mode != Mode::Record) return;
    if (auto input = InputOf(event)) _writer.Input(*input);
}

void ReplaySession::Command(const std::string& line) {
    if (_mode != Mode::Record) return;
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == '\n' || trimmed.back() == ' '))
        trimmed.pop_back();
    if (ReplayFile::IsInputCommand(trimmed)) _writer.Command(trimmed);
}

// Plays one run of equal frames with what came before it, and returns false once no run is left.
// Input after the last run is still played. Start must have made _automation first.
bool ReplaySession::StepFrame() {
    const auto& events = _log.Events;
    // What came between the frames.
    while (_next < events.size() && events[_next].What != ReplayEvent::Kind::Frames) {
        const ReplayEvent& e = events[_next++];
        if (e.What == ReplayEvent::Kind::Command) _automation->Execute(e.Line);
        if (e.What == ReplayEvent::Kind::Input) Dispatch(e.Input);
    }
    if (_next >= events.size()) return false;
    const ReplayEvent& run = events[_next++];
    // The answers (and the requests they led to) written after a run belong to its last frame.
    std::vector<const ReplayEvent*> answers;
    // If a run is followed by answer 7, request 8, answer 9 and an input, answers 7 and 9 are
    // collected; request 8 is passed over, having been indexed in Prepare, and the input waits for
    // the next call.
    while (_next < events.size() && (events[_next].What == ReplayEvent::Kind::Answer ||
                                     events[_next].What == ReplayEvent::Kind::Request)) {
        if (events[_next].What == ReplayEvent::Kind::Answer) answers.push_back(&events[_next]);
        ++_next;
    }
    auto& loop = engine::FrameLoop::Instance();
    _frameClockStep = run.ClockDeltaMs;
    for (std::int64_t i = 0; i < run.Count; ++i) {
        // With Count 3 the answers are set when i is 2, so the first two frames run without them.
        if (i + 1 == run.Count) _frameAnswers = answers;
        loop.Step(run.Dt);
    }
    return true;
}

void ReplaySession::Diverged(const std::string& why) {
    // Only the first is logged, as later ones may just follow from it; all are kept for the count.
    if (_divergences.empty()) engine::Log::Error("Replay: " + why);
    _divergences.push_back(why);
}

int ReplaySession::Finish() {
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    const std::string record = UserManager::Instance().Store().GetString(UserManager::StoreKey);
    if (_mode == Mode::Record) {
        _writer.End(_frames, record);
        _writer.Close();
        return 0;
    }
    if (_mode != Mode::Replay) return 0;
    // A recording cut short has no End event. The verdict is then "played" and the status stays
    // Identical, as there is nothing to compare.
    const ReplayEvent* end = nullptr;
    for (const auto& e : _log.Events)
        if (e.What == ReplayEvent::Kind::End) end = &e;
    nlohmann::ordered_json verdict = {{"replay", "identical"}, {"frames", _frames}};
    int status = Identical;
    if (!end) {
        verdict["replay"] = "played";
        verdict["note"] = "the recording has no end state to compare with (it stopped before the game quit)";
    } else if (record != end->Record || !_divergences.empty()) {
        verdict["replay"] = "differs";
        verdict["members"] =
            record != end->Record ? DifferingMembers(end->Record, record) : std::vector<std::string>{};
        verdict["divergences"] = _divergences.size();
        if (!_divergences.empty()) verdict["first"] = _divergences.front();
        status = Differs;
    }
    // An indent of -1 keeps the verdict on one line, and bytes that are not UTF-8 are replaced
    // instead of making dump throw.
    std::printf("%s\n",
                verdict.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    std::fflush(stdout);
    return status;
}

}  // namespace platform
