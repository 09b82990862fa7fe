// The browser game's entry point. main() puts the game together as the desktop program does
// (the page is its window and its host), then hands the frame loop to the browser: one game
// frame per animation frame, on the page's one thread. The canvas is drawn by the software
// renderer as everywhere else and copied into the page's <canvas> area by area, so a still
// screen costs nothing. The page (page.js) sends its events here through the sm_* functions.
#include "platform/web/WebHost.h"

#include "engine/audio/Audio.h"
#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiComponents.h"
#include "game/app/GameStart.h"
#include "game/app/GameState.h"
#include "game/app/GameWiring.h"
#include "game/host/AndroidSdk.h"
#include "game/player/UserManager.h"
#include "game/rewards/WinnersState.h"
#include "game/ui/UIMessageBox.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

// Text row of the notice that the browser keeps no progress.
constexpr int ProgressNotKeptText = 343;

// clang-format off
EM_JS(char*, sm_page_origin, (), { return allocateUTF8(window.location.origin); });
EM_JS(int, sm_page_dev, (), { return window.shelfmatchPage.devLog() ? 1 : 0; });
EM_JS(void, sm_page_log, (int error, const char* line), {
    (error ? console.error : console.log)(UTF8ToString(line));
});
// Copies the changed areas of the game's canvas (RGBA in wasm memory) into the page's canvas.
EM_JS(void, sm_page_present, (const std::uint8_t* pixels, int width, int height, const int* areas, int count), {
    window.shelfmatchPage.present(pixels, width, height, areas, count);
});
EM_JS(void, sm_page_started, (), { window.shelfmatchPage.started(); });
// Fetches a font the game draws from once it is there (into the page's file system at `path`).
EM_JS(void, sm_page_font, (const char* url, const char* path, int face), {
    const where = UTF8ToString(path);
    fetch(UTF8ToString(url)).then((r) => {
        if (!r.ok) throw new Error(r.status + " " + r.statusText);
        return r.arrayBuffer();
    }).then((bytes) => {
        FS.mkdirTree(where.substring(0, where.lastIndexOf("/")));
        FS.writeFile(where, new Uint8Array(bytes));
        const p = allocateUTF8(where);
        _sm_font_ready(face, p);
        _free(p);
    }).catch((e) => console.warn("shelfmatch: the alphabet " + UTF8ToString(url) + " did not arrive (" + e.message +
                                 "); the texts' own characters still show"));
});
// The space the game may draw in (the screen less its notches), in device pixels.
EM_JS(void, sm_page_screen, (int* size), {
    const s = window.shelfmatchPage.screenSize();
    HEAP32[size >> 2] = s[0];
    HEAP32[(size >> 2) + 1] = s[1];
});
EM_JS(void, sm_page_keyboard, (int open, const char* text, int digits), {
    window.shelfmatchPage.keyboard(!!open, UTF8ToString(text), !!digits);
});
// clang-format on

std::string Take(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

char* Give(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

struct App {
    std::unique_ptr<engine::Renderer> Renderer;
    std::shared_ptr<WebHost> Host;
    double LastStep = 0;                    // page clock, ms
    double LastInput = 0;                   // ms
    bool BigChange = true;                  // the last drawn frame changed much of the screen
    bool Started = false;                   // the first frame is on the page
    bool NoticeShown = false;               // the "progress is not kept" notice
    bool AlphabetAsked = false;             // the whole alphabet of the player's language
    engine::TextInput* Keyboard = nullptr;  // the field the page's keyboard types into
    struct FrameCost {
        double StepMs, DrawMs;
        std::int64_t Pixels;  // drawn
    };
    std::vector<FrameCost> Frames;  // the recent frames
    std::size_t NextFrame = 0;
    long Drawn = 0;
    // Each frame of start-up, for the benchmark's account of where it goes: when it began
    // (page clock, ms), the start-up step it began in, what its step and drawing cost.
    struct StartupFrame {
        double At;
        int StartupStep;
        FrameCost Cost;
    };
    std::vector<StartupFrame> Startup;
};
App* g_app = nullptr;

void Frame() {
    App& app = *g_app;
    const double now = emscripten_get_now();
    // One game frame per animation frame at 60 a second at most (a 120 Hz screen skips every other
    // one); a few seconds after the last touch, while only small idle animations move, 20 a second.
    const bool idle = !app.BigChange && now - app.LastInput > 3000;
    const double period = idle ? 50.0 : 1000.0 / 60.0;
    if (app.LastStep > 0 && now - app.LastStep < period - 2.0) return;
    const float dt =
        app.LastStep > 0 ? static_cast<float>(std::min((now - app.LastStep) / 1000.0, 0.1)) : 1.f / 60.f;
    app.LastStep = now;

    auto& loop = engine::FrameLoop::Instance();
    GameStart* starting = GameStart::Instance();
    const int startupStep = starting ? starting->CurrentStep() : -1;
    loop.Step(dt);
    const double stepped = emscripten_get_now();
    const bool drew = app.Renderer->RenderIfChanged(*loop.Scene());
    const App::FrameCost cost{stepped - now, emscripten_get_now() - stepped,
                              drew ? app.Renderer->LastDrawnPixels() : 0};
    if (app.Frames.size() < 600)
        app.Frames.push_back(cost);
    else
        app.Frames[app.NextFrame++ % app.Frames.size()] = cost;
    if (drew) ++app.Drawn;
    if (startupStep <= 8 && app.Startup.size() < 2000) app.Startup.push_back({now, startupStep, cost});
    const engine::Vec2 canvas = loop.CanvasSize();
    app.BigChange =
        drew && app.Renderer->LastDrawnPixels() * 8 > static_cast<std::int64_t>(canvas.X * canvas.Y);
    if (!app.Started && drew) {
        app.Started = true;
        sm_page_started();
    }

    // The page's keyboard follows the game's text fields.
    engine::TextInput* focused = engine::TextInput::Focused();
    if (focused != app.Keyboard) {
        app.Keyboard = focused;
        sm_page_keyboard(focused ? 1 : 0, focused ? focused->Text().c_str() : "",
                         focused && focused->ContentType == engine::TextInput::Content::Digits ? 1 : 0);
    }

    // The whole alphabet of a Japanese, Korean or Chinese player's language comes after start.
    if (!app.AlphabetAsked && !UserManager::Instance().Language.empty()) {
        app.AlphabetAsked = true;
        const std::string& lang = UserManager::Instance().Language;
        if (lang == "ja" || lang == "ko" || lang == "zh") {
            const std::string url = "fonts/cjk-" + lang + ".otf", path = "/fonts/cjk-" + lang + ".otf";
            sm_page_font(url.c_str(), path.c_str(), static_cast<int>(engine::CjkFaceForLanguage(lang)));
        }
    }

    // A browser that refuses its storage: the game plays on and says so once it is up.
    GameStart* start = GameStart::Instance();
    if (!app.NoticeShown && start && start->IsStartupFinished() &&
        UserManager::Instance().Store().IsInMemory()) {
        app.NoticeShown = true;
        UIMessageBox().Show(ProgressNotKeptText, {}, "web storage");
    }
}

std::vector<SDL_Rect> g_lastAreas;  // drawn by the last frame that drew

void Present(const SDL_Surface& canvas, const std::vector<SDL_Rect>& areas) {
    g_lastAreas = areas;
    std::vector<int> flat;
    flat.reserve(areas.size() * 4);
    for (const SDL_Rect& a : areas)
        flat.insert(flat.end(), {a.x, a.y, a.w, a.h});
    sm_page_present(static_cast<const std::uint8_t*>(canvas.pixels), canvas.w, canvas.h, flat.data(),
                    static_cast<int>(areas.size()));
}

engine::TextInput* TextInputAt(engine::Vec2 p) {
    for (engine::Node* n = engine::EventSystem::Instance().HitTest(p); n; n = n->Parent())
        if (auto* field = n->GetComponent<engine::TextInput>()) return field->Interactable ? field : nullptr;
    return nullptr;
}

nlohmann::json NodeState(engine::Node* n) {
    if (!n) return nullptr;
    engine::Rect r = engine::DrawList::ScreenRect(*n);
    nlohmann::json j = {{"active", n->ActiveInHierarchy()}, {"x", r.X}, {"y", r.Y}, {"w", r.W}, {"h", r.H}};
    if (auto* label = n->GetComponent<engine::Label>()) j["text"] = label->Text;
    return j;
}

// Step + draw of the recent frames (ms) and of their parts.
nlohmann::json FrameStats() {
    auto stats = [](std::vector<double> ms) -> nlohmann::json {
        std::sort(ms.begin(), ms.end());
        auto at = [&](double q) {
            return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))];
        };
        return {{"p50", at(0.5)}, {"p95", at(0.95)}, {"max", ms.empty() ? 0.0 : ms.back()}};
    };
    std::vector<double> total, step, draw;
    std::int64_t pixels = 0;
    for (const auto& f : g_app->Frames) {
        total.push_back(f.StepMs + f.DrawMs);
        step.push_back(f.StepMs);
        draw.push_back(f.DrawMs);
        pixels += f.Pixels;
    }
    nlohmann::json j = stats(total);
    j["frames"] = total.size();
    j["drawn"] = g_app->Drawn;
    j["step"] = stats(step);
    j["draw"] = stats(draw);
    j["pixelsPerFrame"] = total.empty() ? 0 : pixels / static_cast<std::int64_t>(total.size());
    nlohmann::json areas = nlohmann::json::array();
    for (const SDL_Rect& a : g_lastAreas)
        areas.push_back({a.x, a.y, a.w, a.h});
    j["lastAreas"] = areas;
    return j;
}

// The frames of start-up, one line each: [began at (ms), step, step ms, draw ms, pixels drawn].
nlohmann::json StartupFrames() {
    nlohmann::json frames = nlohmann::json::array();
    for (const auto& f : g_app->Startup)
        frames.push_back({f.At, f.StartupStep, f.Cost.StepMs, f.Cost.DrawMs, f.Cost.Pixels});
    return frames;
}

}  // namespace
}  // namespace platform

using platform::g_app;

extern "C" {

// A font fetched by the page is in its file system: the face draws from it from now on.
EMSCRIPTEN_KEEPALIVE void sm_font_ready(int face, const char* path) {
    if (face >= 0 && face < static_cast<int>(engine::FontFace::Count))
        engine::FontLibrary::Shared().UseFile(static_cast<engine::FontFace>(face), path);
}

// A pointer (the first finger, or the mouse) went down, moved or up at canvas pixels (x, y).
EMSCRIPTEN_KEEPALIVE void sm_pointer(int kind, float x, float y) {
    if (!g_app) return;
    g_app->LastInput = emscripten_get_now();
    auto& events = engine::EventSystem::Instance();
    if (kind == 0)
        events.PointerDown({x, y});
    else if (kind == 1)
        events.PointerMove({x, y});
    else
        events.PointerUp({x, y});
}

// The space the game may draw in changed (device pixels): the canvas takes its shape.
EMSCRIPTEN_KEEPALIVE void sm_resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    engine::FrameLoop::Instance().SetScreenSize(width, height);
}

EMSCRIPTEN_KEEPALIVE void sm_visibility(int hidden) {
    if (!g_app) return;
    engine::FrameLoop::Instance().NotifyPause(hidden != 0);
    g_app->Host->PageVisibility(hidden != 0);
    g_app->LastStep = 0;  // no catch-up frame for the time spent hidden
}

EMSCRIPTEN_KEEPALIVE void sm_video_end(int how) {
    if (g_app) g_app->Host->VideoEnded(how);
}

// The text of the field a touch at canvas pixels (x, y) lands on, or null when it lands on none:
// the page then opens the phone's keyboard on that text while it is still handling the touch,
// which some browsers insist on (the field itself takes the focus a frame later).
EMSCRIPTEN_KEEPALIVE char* sm_text_field_at(float x, float y) {
    engine::TextInput* field = g_app ? platform::TextInputAt({x, y}) : nullptr;
    return field ? platform::Give(field->Text()) : nullptr;
}

// The page's input element holds `text`: the focused field takes it (filtered and cut to its
// limit); the field's text comes back, for the page's element to show the same. Null while no
// field has the focus yet (typed before the frame that gives it): the page keeps the text.
EMSCRIPTEN_KEEPALIVE char* sm_text_set(const char* text) {
    engine::TextInput* field = engine::TextInput::Focused();
    if (!field) return nullptr;
    if (field->Text() != text) field->SetText(text);
    return platform::Give(field->Text());
}

// An editing key of the page's keyboard (Return ends the edit).
EMSCRIPTEN_KEEPALIVE void sm_text_key(int key) {
    engine::TextInput::KeyIntoFocused(static_cast<SDL_Keycode>(key));
}

// What the game is doing, as JSON text (freed by the caller): "board", "player", "panels",
// "pending", "host", "winners", "frames" (step and draw times of recent frames, ms; "frames
// reset" starts them again), "startup" (each frame of start-up), "node PATH" or "cell INDEX". For the page's
// tests and benchmarks.
EMSCRIPTEN_KEEPALIVE char* sm_state(const char* what) {
    std::string part = what ? what : "";
    nlohmann::json j = nullptr;
    if (!g_app) {
    } else if (part == "board") {
        j = GameState::Board();
    } else if (part == "player") {
        j = GameState::Player();
    } else if (part == "panels") {
        j = GameState::Panels();
    } else if (part == "pending") {
        j = GameState::Pending(g_app->Host->IsVideoShowing());
    } else if (part == "host") {
        j = g_app->Host->State();
    } else if (part == "winners") {
        j = WinnersState::Of(engine::FrameLoop::Instance().Scene());
    } else if (part == "frames") {
        j = platform::FrameStats();
    } else if (part == "startup") {
        j = platform::StartupFrames();
    } else if (part == "memory") {
        const struct mallinfo m = mallinfo();
        j = {{"inUse", m.uordblks}, {"reserved", m.arena}};
    } else if (part == "frames reset") {
        g_app->Frames.clear();
        g_app->NextFrame = 0;
        g_app->Drawn = 0;
        j = true;
    } else if (part.rfind("node ", 0) == 0) {
        engine::Node* root = engine::FrameLoop::Instance().Scene();
        j = platform::NodeState(root && part.size() > 5 ? root->Find(part.substr(5)) : nullptr);
    } else if (part.rfind("cell ", 0) == 0) {
        j = platform::NodeState(GameState::CellNode(std::atoi(part.c_str() + 5)));
    }
    return platform::Give(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // extern "C"

int main() {
    using namespace platform;
    const bool dev = sm_page_dev() != 0;
    engine::Log::SetDevEnabled(dev);
    engine::Log::SetSink([](engine::Log::Channel c, std::string_view m) {
        std::string line(m);
        sm_page_log(c == engine::Log::Channel::Error ? 1 : 0, line.c_str());
    });

    g_app = new App();
    App& app = *g_app;
    if (!engine::InitVideo(true)) return 1;
    // The page's sound is Web Audio; a browser without it still gets the mixer, on SDL's silent
    // device, since the sounds are Ogg Vorbis, which only the mixer reads.
    setenv("SDL_AUDIODRIVER", "emscripten", 1);
    if (!engine::Audio::Open(engine::Audio::Mode::Auto)) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Audio::Open(engine::Audio::Mode::Auto);
    }

    auto& loop = engine::FrameLoop::Instance();
    loop.Init();
    int screen[2] = {1080, 1920};
    sm_page_screen(screen);
    loop.SetScreenSize(screen[0], screen[1]);
    loop.BeforeUpdate = [] { engine::EventSystem::Instance().Process(); };
    engine::RegisterUiComponents();
    game::RegisterGameComponents();

    app.Host = std::make_shared<WebHost>();
    AndroidSdk::SetHost(app.Host);
    // The page talks to the service that served it: same origin, no cross-origin requests.
    game::ConfigureGame({engine::SettingsStore::DefaultDataDir(), Take(sm_page_origin()), {}, 0, false});
    if (!game::LoadMainScene()) return 1;

    app.Renderer = engine::Renderer::CreateOffscreen();
    if (!app.Renderer) return 1;
    app.Renderer->SetPresentHook(Present);

    // The browser calls Frame once per animation frame from now on; main returns and the game
    // lives on in the page.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
