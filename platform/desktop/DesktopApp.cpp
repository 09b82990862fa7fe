#include "platform/desktop/DesktopApp.h"

#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopOptions.h"
#include "platform/desktop/Replay.h"

#include "engine/audio/Audio.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiComponents.h"
#include "game/app/GameWiring.h"
#include "game/core/Singleton.h"
#include "service/src/GameService.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Reads automation commands from stdin on its own thread.
class CommandReader {
public:
    void Start() {
        _thread = std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                std::lock_guard lock(_mutex);
                _lines.push_back(line);
                _cv.notify_one();
            }
            std::lock_guard lock(_mutex);
            _eof = true;
            _cv.notify_one();
        });
        _thread.detach();  // blocked in getline until stdin closes; never joined
    }
    // Next line; waits up to `wait` (zero: only what is there). False at end of input or time-out.
    bool Next(std::string& out, std::chrono::milliseconds wait, bool& eof) {
        std::unique_lock lock(_mutex);
        _cv.wait_for(lock, wait, [this] { return !_lines.empty() || _eof; });
        eof = _eof && _lines.empty();
        if (_lines.empty()) return false;
        out = std::move(_lines.front());
        _lines.pop_front();
        return true;
    }

private:
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::deque<std::string> _lines;
    bool _eof = false;
};

}  // namespace

int RunDesktop(int argc, char** argv) {
    DesktopOptions opt;
    std::string error;
    if (!ParseDesktopOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "shelfmatch: %s\n%s", error.c_str(), DesktopUsage());
        return 2;
    }
    if (opt.Help) {
        std::fputs(DesktopUsage(), stdout);
        return 0;
    }
    auto session = ReplaySession::Prepare(opt, error);
    if (!session) {
        std::fprintf(stderr, "shelfmatch: %s\n", error.c_str());
        return 2;
    }
    if (opt.Dev) engine::Log::SetDevEnabled(true);
    if (opt.Automation) {
        // Standard output carries only the automation answers.
        engine::Log::SetSink([](engine::Log::Channel c, std::string_view m) {
            std::fprintf(stderr, "%s%.*s\n", c == engine::Log::Channel::Error ? "[error] " : "[dev] ",
                         static_cast<int>(m.size()), m.data());
        });
    }

    if (!opt.Headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr,
                     "shelfmatch: no display found; run with --headless (and --automation) instead\n");
        return 1;
    }
    if (!engine::InitVideo(opt.Headless)) return 1;
    // Headless runs keep sound on the virtual clock: the silent output times clips per frame.
    engine::Audio::Open(opt.Headless ? engine::Audio::Mode::Silent : engine::Audio::Mode::Auto);

    // The embedded game service, unless a service address was given.
    service::GameService embedded;
    // The embedded service keeps real time; only the automation's "serviceclock" moves it.
    auto serviceShift = std::make_shared<std::atomic<long long>>(0);
    if (opt.ServiceUrl.empty()) {
        service::GameService::Options so;
        so.Clock = [serviceShift] { return static_cast<int64_t>(std::time(nullptr)) + serviceShift->load(); };
        so.Port = 0;
        so.DbPath = (opt.DataDir / "service.db").string();
        if (!opt.ServiceEconomy.empty()) {
            std::ifstream file(opt.ServiceEconomy, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), why;
            if (!file || !service::EconomySettings::FromJsonText(text, so.Economy, why)) {
                engine::Log::Error("The embedded service's economy " + opt.ServiceEconomy.string() + ": " +
                                   (file ? why : "cannot be read"));
                return 1;
            }
        }
        so.Verbose = opt.Dev;  // with the development log, its request lines too (never bodies)
        if (!embedded.Start(so)) {
            engine::Log::Error("Cannot start the embedded game service: " + embedded.LastError());
            return 1;
        }
        opt.ServiceUrl = "http://127.0.0.1:" + std::to_string(embedded.Port());
        engine::Log::Dev("Embedded game service at " + opt.ServiceUrl);
    }

    std::unique_ptr<engine::Renderer> renderer;
    int screenW = opt.Width, screenH = opt.Height;
    if (!opt.Headless) {
        renderer = engine::Renderer::CreateWindow("shelfmatch", opt.Width, opt.Height);
        if (!renderer) return 1;
        SDL_GetWindowSize(renderer->Window(), &screenW, &screenH);
        SDL_StartTextInput();
    }

    auto& loop = engine::FrameLoop::Instance();
    loop.Init();
    loop.SetScreenSize(screenW, screenH);  // headless: --window is the phone's screen
    loop.BeforeUpdate = [] { engine::EventSystem::Instance().Process(); };
    engine::RegisterUiComponents();
    game::RegisterGameComponents();
    DesktopHostSetup host = SetUpDesktopHost(opt);
    game::ConfigureGame({opt.DataDir, opt.ServiceUrl, opt.CaFile, opt.MaxAnswerBytes, opt.HideGold,
                         opt.ServiceTimeoutSeconds});
    session->Start(screenW, screenH, host);
    if (!game::LoadMainScene()) return 1;

    bool quit = false;
    const float dt = 1.f / 60.f;
    auto render = [&] {
        if (!renderer) renderer = engine::Renderer::CreateOffscreen();
        if (renderer) renderer->Render(*loop.Scene());
    };
    Automation automation({
        [&](int frames) {
            for (int i = 0; i < frames && !quit; ++i)
                loop.Step(dt);
        },
        [&](const std::string& file) {
            render();
            return renderer && renderer->SaveScreenshot(file);
        },
        [&] {
            render();
            return renderer != nullptr;
        },
        [&](const std::string& json) { return host.Deliver && host.Deliver(json); },
        [&](const std::string& text) { TypeText(text); },
        [&] { quit = true; },
    });
    WireGameAutomation(automation, host);
    if (embedded.IsRunning())
        automation.Wiring().ShiftServiceClock = [serviceShift](long long seconds) {
            *serviceShift += seconds;
            return true;
        };

    // Never freed: its thread sleeps in getline and may wake (stdin closed) after this returns.
    static CommandReader& reader = *new CommandReader;
    if (opt.Automation) {
        reader.Start();
        std::printf("{\"ok\":true,\"ready\":true}\n");
        std::fflush(stdout);
    }

    // The window's loop: one frame per 60th of a second at most, waiting for the deadline (or
    // for input) instead of spinning; only what changed on screen is drawn. A few seconds after
    // the player's last touch, while nothing larger than small idle animations moves, 20 frames
    // a second are enough.
    using Clock = std::chrono::steady_clock;
    const auto activePeriod = std::chrono::microseconds(16667), idlePeriod = std::chrono::microseconds(50000);
    const auto idleAfter = std::chrono::seconds(3);
    auto last = Clock::now();
    auto deadline = last;
    auto lastInput = last;
    bool bigChange = true;
    struct {
        long Frames = 0, Drawn = 0;
        std::int64_t Pixels = 0;
        double StepMs = 0, DrawMs = 0;
        Clock::time_point Since;
    } stats;
    stats.Since = last;
    int headlessFrames = 0;
    auto handle = [&](const SDL_Event& e) {
        session->Seen(e);
        if (e.type >= SDL_KEYDOWN && e.type < SDL_CLIPBOARDUPDATE)
            lastInput = Clock::now();  // keys, mouse, touch
        if (e.type == SDL_QUIT) {
            quit = true;
        } else if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) loop.NotifyPause(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) loop.NotifyPause(false);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                loop.SetScreenSize(e.window.data1, e.window.data2);
            if (renderer) renderer->Invalidate();  // exposed, resized, shown again
        } else if (e.type == SDL_TEXTINPUT) {
            TypeText(e.text.text);
        } else if (e.type == SDL_KEYDOWN) {
            KeyDown(e.key.keysym.sym);
        } else {
            engine::EventSystem::Instance().HandleSdlEvent(e);
        }
    };
    while (!quit) {
        if (session->Drives()) {
            if (!session->StepFrame()) break;
            continue;
        }
        if (opt.Automation) {
            std::string line;
            bool eof = false;
            auto wait = opt.Headless ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
            if (reader.Next(line, wait, eof)) {
                session->Command(line);
                std::string answer = automation.Execute(line);
                std::printf("%s\n", answer.c_str());
                std::fflush(stdout);
                if (automation.QuitRequested()) break;
                continue;
            }
            if (eof) break;
            if (opt.Headless) continue;  // headless time only moves on command
        }
        if (opt.Headless) {
            // Without automation: run the given number of frames, then stop.
            loop.Step(dt);
            if (++headlessFrames >= opt.Frames) break;
            continue;
        }
        SDL_Event e;
        auto now = Clock::now();
        if (now < deadline && !renderer->PresentWaits()) {
            // Sleep until the next frame is due; input wakes the loop early to be handled at once.
            // (With automation the wait stays short so commands are read promptly.)
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            int waitMs = static_cast<int>(opt.Automation ? std::min<long long>(left, 2) : left);
            if (SDL_WaitEventTimeout(&e, waitMs)) handle(e);
            while (SDL_PollEvent(&e))
                handle(e);
            if (Clock::now() < deadline) continue;
        }
        while (SDL_PollEvent(&e))
            handle(e);
        if (quit) break;
        now = Clock::now();
        auto period = bigChange || now - lastInput < idleAfter ? activePeriod : idlePeriod;
        deadline += period;
        if (deadline < now) deadline = now + period;  // fell behind: no burst of catch-up frames
        float realDt = std::chrono::duration<float>(now - last).count();
        last = now;
        auto stepStart = Clock::now();
        loop.Step(std::min(realDt, 0.1f));
        auto drawStart = Clock::now();
        bool drew = renderer->RenderIfChanged(*loop.Scene());
        stats.StepMs += std::chrono::duration<double, std::milli>(drawStart - stepStart).count();
        stats.DrawMs += std::chrono::duration<double, std::milli>(Clock::now() - drawStart).count();
        // The development log says every few seconds how much was drawn.
        ++stats.Frames;
        if (drew) {
            ++stats.Drawn;
            stats.Pixels += renderer->LastDrawnPixels();
        }
        if (now - stats.Since > std::chrono::seconds(5)) {
            engine::Log::Dev(
                "Window: " + std::to_string(stats.Frames) + " frames, " + std::to_string(stats.Drawn) +
                " drawn, " + std::to_string(stats.Drawn ? stats.Pixels / stats.Drawn : 0) +
                " pixels a drawn frame; " + std::to_string(stats.StepMs / stats.Frames) + " ms update, " +
                std::to_string(stats.DrawMs / stats.Frames) + " ms drawing a frame");
            stats = {0, 0, 0, 0, 0, now};
        }
        engine::Vec2 canvas = loop.CanvasSize();
        bigChange = drew && renderer->LastDrawnPixels() * 8 > static_cast<std::int64_t>(canvas.X * canvas.Y);
    }
    loop.NotifyQuit();
    const int status = session->Finish();
    loop.Shutdown();
    // Managers hold worker threads (HTTP) that post to the main-thread queue: stop them first.
    game::SingletonRegistry::ResetAll();
    renderer.reset();
    if (host.Shutdown) host.Shutdown();
    engine::Audio::Close();
    embedded.Stop();
    return status;
}

}  // namespace platform
