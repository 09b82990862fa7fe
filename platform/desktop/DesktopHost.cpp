/*
 * Answers the game's calls to its phone host from inside the desktop process. CallStatic picks the
 * answer by method name: codes and flags return at once, while the country and the video events
 * are wrapped by Envelope, queued by Deliver and reach HostCallback later on the main thread. A
 * video runs from StartVideo through the overlay to OnVideoEnd, and _overlay tells the other
 * methods whether one is on screen. The constructor settles the device and install codes, so they
 * exist before the first call. Install builds the host from the options, registers it and returns
 * the closures RunDesktop works with.
 */
#include "platform/desktop/DesktopHost.h"

#include "engine/log/Log.h"
#include "engine/time/MainThreadQueue.h"
#include "game/host/AndroidSdk.h"
#include "game/host/HostCallback.h"
#include "platform/desktop/Automation.h"
#include "platform/desktop/DesktopOptions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>

#ifndef SHELFMATCH_VERSION_CODE
#error "SHELFMATCH_VERSION_CODE comes from the build (platform/desktop/CMakeLists.txt)"
#endif
#define SM_STRINGIFY_INNER(x) #x
// Two steps are needed: the outer macro expands its argument first, so the result is the number as
// text and not the name SHELFMATCH_VERSION_CODE.
#define SM_STRINGIFY(x) SM_STRINGIFY_INNER(x)

namespace platform {
namespace {

// A random code in the form of a version-4 UUID.
std::string NewCode() {
    std::random_device rd;
    std::uniform_int_distribution<int> nibble(0, 15);
    const char* hex = "0123456789abcdef";
    std::string code;
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) code += '-';
        int v = nibble(rd);
        if (i == 12) v = 4;
        // Keeps the low two bits and sets the top ones to binary 10, so this digit is 8, 9, a or
        // b: a drawn 13 gives 13 & 3 = 1, then 8 | 1 = 9.
        if (i == 16) v = 8 | (v & 3);
        code += hex[v];
    }
    return code;
}

// 32 random hex digits without dashes. Unlike the device and install codes it is stored nowhere,
// so two calls give different codes.
std::string MarkerCode() {
    std::random_device rd;
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string code(32, '0');
    for (auto& c : code)
        c = "0123456789abcdef"[nibble(rd)];
    return code;
}

bool WriteWhole(const std::filesystem::path& file, const std::string& text) {
    // Written beside the file and renamed over it: a crash leaves the old file or the new one.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Flushing here brings a write error such as a full disk to light before the rename, so a
        // cut-off file does not replace a good one. The block then closes the stream ahead of the
        // rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    return !ec;
}

}  // namespace

DesktopHost::DesktopHost(Options options) : _options(std::move(options)) {
    LoadOrCreateCodes();
}

DesktopHost::~DesktopHost() {
    // The overlay calls back into the host; it must not outlive it.
    if (auto* node = _overlay.Get()) node->Destroy();
}

// Without a data folder the codes last for this run. Otherwise they are read from the file, and it
// is written again when either one is absent, empty or not a string.
void DesktopHost::LoadOrCreateCodes() {
    if (_options.DataDir.empty()) {
        _deviceCode = NewCode();
        _installCode = NewCode();
        return;
    }
    const auto file = _options.DataDir / CodesFileName;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        // With exceptions turned off, broken JSON gives a discarded value; that is not an object,
        // so both lookups below come back empty and new codes are made.
        auto j = nlohmann::json::parse(in, nullptr, false);
        auto code = [&](const char* key) {
            auto it = j.is_object() ? j.find(key) : j.end();
            return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        _deviceCode = code("DeviceCode");
        _installCode = code("InstallCode");
        if (!_deviceCode.empty() && !_installCode.empty()) return;
        engine::Log::Error("DesktopHost: " + file.string() + " holds no usable codes; making new ones");
    }
    // A code that could be read is kept: a file with just DeviceCode keeps it and gains a new
    // InstallCode.
    if (_deviceCode.empty()) _deviceCode = NewCode();
    if (_installCode.empty()) _installCode = NewCode();
    nlohmann::ordered_json j = {{"DeviceCode", _deviceCode}, {"InstallCode", _installCode}};
    // An error here is not checked, because the write that follows then fails and is logged.
    std::filesystem::create_directories(_options.DataDir, ec);
    if (!WriteWhole(file, j.dump(2) + "\n"))
        engine::Log::Error("DesktopHost: cannot write " + file.string() +
                           "; the codes last for this run only");
}

// The payload goes in as a string, not as nested JSON, so the receiver has to parse it a second
// time. Invalid UTF-8 is replaced instead of making dump throw.
std::string DesktopHost::Envelope(std::string_view title, std::string_view payload) {
    nlohmann::ordered_json j = {{"title", title}, {"json", payload}};
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void DesktopHost::Deliver(std::string text) {
    // The receiver is looked up when the queued task runs, so a scene change in between is
    // respected. The task captures the text and not the host, so it can still run after the host
    // is gone.
    engine::MainThreadQueue::Instance().Post([text = std::move(text)] {
        if (auto* receiver = HostCallback::Instance())
            receiver->callback(text);
        else
            engine::Log::Error("DesktopHost: no host message receiver in the scene; dropped " + text);
    });
}

// Methods with nothing to report return an empty string; an unknown class or method, or a wrong
// argument count for setCommonConfig, throws HostCallError.
std::string DesktopHost::CallStatic(std::string_view hostClass, std::string_view method,
                                    const std::vector<std::string>& args) {
    if (hostClass != AndroidSdk::HostClass) throw HostCallError("no host class " + std::string(hostClass));
    if (method == "getCountryForMax") {
        // Looked up "later", as a phone's host would: the answer arrives between frames.
        nlohmann::ordered_json payload = {{"country", _options.Country}, {"ara", _options.Ara}};
        Deliver(Envelope("get_country",
                         payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
        return {};
    }
    if (method == "getIDCode") return _deviceCode;
    if (method == "getGroupCode") return _installCode;
    if (method == "getMarkerCode") return MarkerCode();
    if (method == "getVersionCode") return SM_STRINGIFY(SHELFMATCH_VERSION_CODE);
    if (method == "setCommonConfig") {
        if (args.size() != 1) throw HostCallError("setCommonConfig takes one argument");
        _lastCommonConfig = args[0];
        engine::Log::Dev("DesktopHost: configuration handed over: " + _lastCommonConfig);
        return {};
    }
    if (method == "onVideoPlay") {
        StartVideo(VideoKind::Rewarded);
        return {};
    }
    if (method == "onVideoPlayInter") {
        StartVideo(VideoKind::Interstitial);
        return {};
    }
    if (method == "toReview") {
        ++_reviewRequests;
        engine::Log::Dev("DesktopHost: review requested");
        if (_options.OpenStoreOnReview) OpenAddress(_options.Opener, _options.StoreUrl);
        return {};
    }
    if (method == "isSSReview") return "false";
    throw HostCallError("no host method " + std::string(method));
}

void DesktopHost::StartVideo(VideoKind kind) {
    // One screen, one video: a new request replaces the one on screen, which then never reports.
    if (auto* old = _overlay.Get()) old->Destroy();
    _overlay.Reset();
    ++_videosShown;
    _videoKind = kind;
    // Queued before the overlay exists, so video_show comes ahead of the video's report even when
    // there is no scene and the video ends at once.
    Deliver(Envelope("video_show"));
    engine::Node* scene = engine::Node::SceneRoot();
    if (!scene) {
        engine::Log::Error("DesktopHost: no scene to show the video in; it ends at once");
        OnVideoEnd(kind, VideoOverlay::End::RanOut);
        return;
    }
    // The callback carries its own kind, so the report does not depend on _videoKind.
    auto* overlay = VideoOverlay::Show(*scene, kind == VideoKind::Rewarded, _options.VideoSeconds,
                                       [this, kind](VideoOverlay::End how) { OnVideoEnd(kind, how); });
    _overlay = overlay->GetNode();
}

// Interstitials end without a message. A rewarded video reports video_error on Fail, or when it
// runs out in a headless run set to fail; other ends report video_complete. With that same
// setting, a video running out in a window still completes.
void DesktopHost::OnVideoEnd(VideoKind kind, VideoOverlay::End how) {
    _overlay.Reset();
    if (kind != VideoKind::Rewarded) return;
    bool failed = how == VideoOverlay::End::Fail ||
                  (how == VideoOverlay::End::RanOut && _options.Headless && _options.HeadlessVideoFails);
    const char* title = failed ? "video_error" : "video_complete";
    _reports.emplace_back(title);
    Deliver(Envelope(title));
}

// Does nothing when no video is on screen.
void DesktopHost::EndVideo(VideoOverlay::End how) {
    auto* node = _overlay.Get();
    if (!node) return;
    if (auto* overlay = node->GetComponent<VideoOverlay>()) overlay->Finish(how);
}

bool DesktopHost::IsVideoShowing() const {
    return static_cast<bool>(_overlay);
}

// "video" is null while none is showing. "videosShown" counts requests, including those that found
// no scene.
nlohmann::json DesktopHost::State() const {
    nlohmann::json video = nullptr;
    if (auto* node = _overlay.Get())
        if (auto* overlay = node->GetComponent<VideoOverlay>())
            video = {{"kind", _videoKind == VideoKind::Rewarded ? "rewarded" : "interstitial"},
                     {"remaining", overlay->Remaining()}};
    return {
        {"country", _options.Country},
        {"ara", _options.Ara},
        {"deviceCode", _deviceCode},
        {"installCode", _installCode},
        {"versionCode", SM_STRINGIFY(SHELFMATCH_VERSION_CODE)},
        {"commonConfig", _lastCommonConfig},
        {"reviewRequests", _reviewRequests},
        {"videosShown", _videosShown},
        {"video", video},
        {"videoReports", _reports},
    };
}

bool OpenAddress(const std::string& opener, const std::string& address) {
    // Tests the start of the address, case-sensitively, before any process is started.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
        engine::Log::Error("DesktopHost: not opening \"" + address + "\": only http(s) addresses are opened");
        return false;
    }
    // posix_spawnp looks the opener up in PATH and starts it directly: nothing runs in a forked
    // copy of this (threaded) process before the opener's own code.
    std::string program = opener;
    // argv needs writable char pointers, hence the copies of both strings.
    std::string target = address;
    char* argv[] = {program.data(), target.data(), nullptr};
    pid_t child = 0;
    // The error number is the return value, not errno. Success means the opener was started, not
    // that it showed the page.
    const int rc = ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine::Log::Error("DesktopHost: cannot open " + address + " with " + opener + ": " +
                           std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends so that it leaves no zombie behind; a browser it starts may
    // outlive it and this game alike.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    engine::Log::Dev("DesktopHost: opened " + address + " with " + program);
    return true;
}

DesktopHostSetup DesktopHost::Install(const DesktopOptions& options) {
    DesktopHost::Options o;
    o.Country = options.Country;
    o.Ara = options.Ara;
    o.DataDir = options.DataDir;
    o.Headless = options.Headless;
    o.VideoSeconds = options.VideoSeconds;
    o.HeadlessVideoFails = options.VideoOutcome == "error";
    o.OpenStoreOnReview = options.OpenStoreOnReview;
    auto host = std::make_shared<DesktopHost>(std::move(o));
    AndroidSdk::SetHost(host);
    // The closures hold the host weakly and so do not keep it alive; once it is gone, State gives
    // null and Busy gives false.
    std::weak_ptr<DesktopHost> weak = host;
    DesktopHostSetup setup;
    setup.State = [weak]() -> nlohmann::json {
        auto h = weak.lock();
        return h ? h->State() : nlohmann::json(nullptr);
    };
    setup.Busy = [weak] {
        auto h = weak.lock();
        return h && h->IsVideoShowing();
    };
    setup.Deliver = [](const std::string& json) {
        DesktopHost::Deliver(json);
        // True means the message was queued; a missing receiver shows up later, in the log.
        return true;
    };
    setup.Shutdown = [] { AndroidSdk::SetHost(nullptr); };
    return setup;
}

}  // namespace platform
