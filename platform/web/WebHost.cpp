/*
 * Answers the game's host calls by name from inside a browser page. CallStatic returns simple
 * values directly; news such as the country or a video's start and end goes out as an envelope,
 * which Deliver queues for the main thread and DeliverNow hands to the receiver. A video request
 * sets the showing and rewarded flags that VideoEnded later reads to decide whether to report.
 * Country and codes are read once, in the constructor, while the marker code is asked of the page
 * on each call.
 */
#include "platform/web/WebHost.h"

#include "engine/log/Log.h"
#include "engine/time/MainThreadQueue.h"
#include "game/host/AndroidSdk.h"
#include "game/host/HostCallback.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

#ifndef SHELFMATCH_VERSION_CODE
#error "SHELFMATCH_VERSION_CODE comes from the build (platform/web/CMakeLists.txt)"
#endif
#define SM_STRINGIFY_INNER(x) #x
// The extra step lets the argument expand before # quotes it: a version code of 12 gives "12",
// where the inner macro alone would give the macro's name.
#define SM_STRINGIFY(x) SM_STRINGIFY_INNER(x)

namespace platform {
namespace {

// The page's side lives in page.js (window.shelfmatchPage); these are its doors.
// clang-format off
EM_JS(char*, sm_page_country, (), { return allocateUTF8(window.shelfmatchPage.country()); });
// Both codes travel as one JSON string, which the constructor parses.
EM_JS(char*, sm_page_codes, (), { return allocateUTF8(JSON.stringify(window.shelfmatchPage.hostCodes())); });
EM_JS(char*, sm_page_marker, (), { return allocateUTF8(window.shelfmatchPage.markerCode()); });
EM_JS(void, sm_page_video, (int rewarded), { window.shelfmatchPage.showVideo(!!rewarded); });
EM_JS(void, sm_page_review, (), { window.shelfmatchPage.showReview(); });
// clang-format on

std::string Take(char* text) {
    // Copies before freeing, and turns null into an empty string. The pointer must come from
    // malloc, as allocateUTF8's does, and must not be used afterwards.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

}  // namespace

WebHost::WebHost() {
    _country = Take(sm_page_country());
    // With exceptions off, bad JSON gives a discarded value that is no object, so both codes stay
    // empty.
    auto codes = nlohmann::json::parse(Take(sm_page_codes()), nullptr, false);
    if (codes.is_object()) {
        _deviceCode = codes.value("DeviceCode", "");
        _installCode = codes.value("InstallCode", "");
    }
    if (_deviceCode.empty() || _installCode.empty())
        engine::Log::Error(
            "WebHost: the page gave no device and install codes; requests go out without them");
}

// The payload goes in as a string, not as a nested object: {"country":"IN"} becomes
// "json":"{\"country\":\"IN\"}".
std::string WebHost::Envelope(std::string_view title, std::string_view payload) {
    nlohmann::ordered_json j = {{"title", title}, {"json", payload}};
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void WebHost::DeliverNow(const std::string& text) {
    if (auto* receiver = HostCallback::Instance())
        receiver->callback(text);
    else
        engine::Log::Dev("WebHost: no host message receiver in the scene yet; dropped " + text);
}

void WebHost::Deliver(std::string text) {
    // The closure owns the text, since the caller's string is gone when the queue runs. The
    // receiver is looked up only then, so one that appears in the meantime still gets the message.
    engine::MainThreadQueue::Instance().Post([text = std::move(text)] { DeliverNow(text); });
}

std::string WebHost::CallStatic(std::string_view hostClass, std::string_view method,
                                const std::vector<std::string>& args) {
    if (hostClass != AndroidSdk::HostClass) throw HostCallError("no host class " + std::string(hostClass));
    if (method == "getCountryForMax") {
        nlohmann::ordered_json payload = {{"country", _country}, {"ara", ""}};
        Deliver(Envelope("get_country",
                         payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
        return {};
    }
    if (method == "getIDCode") return _deviceCode;
    if (method == "getGroupCode") return _installCode;
    if (method == "getMarkerCode") return Take(sm_page_marker());
    if (method == "getVersionCode") return SM_STRINGIFY(SHELFMATCH_VERSION_CODE);
    if (method == "setCommonConfig") {
        if (args.size() != 1) throw HostCallError("setCommonConfig takes one argument");
        _lastCommonConfig = args[0];
        engine::Log::Dev("WebHost: configuration handed over: " + _lastCommonConfig);
        return {};
    }
    if (method == "onVideoPlay" || method == "onVideoPlayInter") {
        // One screen, one video: a new request replaces the one showing, which never reports.
        _videoRewarded = method == "onVideoPlay";
        // Set before the page is asked to show anything, so that VideoEnded finds a video to end.
        _videoShowing = true;
        ++_videosShown;
        Deliver(Envelope("video_show"));
        sm_page_video(_videoRewarded ? 1 : 0);
        return {};
    }
    if (method == "toReview") {
        ++_reviewRequests;
        sm_page_review();
        return {};
    }
    if (method == "isSSReview") return "false";
    throw HostCallError("no host method " + std::string(method));
}

void WebHost::VideoEnded(int how) {
    if (!_videoShowing) return;
    // Cleared before reporting, so a second end for the same video is ignored.
    _videoShowing = false;
    if (!_videoRewarded) return;
    // Only 2 counts as an error; 0 and 1 both report "video_complete".
    const char* title = how == 2 ? "video_error" : "video_complete";
    _reports.emplace_back(title);
    Deliver(Envelope(title));
}

void WebHost::PageVisibility(bool hidden) {
    DeliverNow(Envelope(hidden ? "AudioPause" : "AudioPlay"));
    if (hidden) DeliverNow(Envelope("OnApplicationPause"));
}

nlohmann::json WebHost::State() const {
    return {{"country", _country},
            {"deviceCode", _deviceCode},
            {"installCode", _installCode},
            {"versionCode", SM_STRINGIFY(SHELFMATCH_VERSION_CODE)},
            {"commonConfig", _lastCommonConfig},
            {"reviewRequests", _reviewRequests},
            {"videosShown", _videosShown},
            {"videoShowing", _videoShowing},
            {"videoReports", _reports}};
}

}  // namespace platform
