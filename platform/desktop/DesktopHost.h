// The native host of the desktop game: the country from the settings, device and install
// codes kept in its own file in the data directory, the build's version code, rewarded and
// interstitial videos played as an on-screen overlay with a countdown, the review request and
// the configuration hand-over. Its messages reach the game's receiver on the main thread,
// between frames, exactly as a phone's host would send them.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Node.h"
#include "game/host/IHost.h"
#include "platform/desktop/VideoOverlay.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DesktopOptions;
struct DesktopHostSetup;

class DesktopHost : public IHost {
public:
    struct Options {
        std::string Country = "US";     // reported by "get_country"
        std::string Ara;                // reported with the country
        std::filesystem::path DataDir;  // holds the codes file; empty keeps the codes in memory
        bool Headless = false;
        double VideoSeconds = 3;          // countdown of a video; headless: delay before the report
        bool HeadlessVideoFails = false;  // headless videos that run out report "video_error"
        bool OpenStoreOnReview = false;   // the review request opens StoreUrl with the desktop opener
        std::string StoreUrl = "https://shelfmatch.example/store/review";
        std::string Opener = "xdg-open";  // program that opens an address (looked up in PATH)
    };
    static constexpr const char* CodesFileName = "host.json";

    // Makes the program's host from its settings, installs it as the bridge's host and adds
    // its "host" part to the automation state. The setup's Shutdown takes it out again.
    static DesktopHostSetup Install(const DesktopOptions& options);

    explicit DesktopHost(Options options);
    ~DesktopHost() override;  // takes its video off the screen
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    std::string CallStatic(std::string_view hostClass, std::string_view method,
                           const std::vector<std::string>& args) override;

    // Hands a message text to the game as the host would: posted to the main thread (from any
    // thread), it reaches the receiver's callback when the queue is drained between frames.
    static void Deliver(std::string text);
    // The envelope {"title":..., "json":...} with proper escaping.
    static std::string Envelope(std::string_view title, std::string_view payload = "");

    // Ends the video on screen as its overlay's buttons do (automation, tests). Skip reports
    // "video_complete" and Fail "video_error"; a countdown that runs out reports
    // "video_complete" (headless: "video_error" when HeadlessVideoFails). Interstitials report
    // nothing.
    void EndVideo(VideoOverlay::End how);
    bool IsVideoShowing() const;

    const std::string& DeviceCode() const { return _deviceCode; }
    const std::string& InstallCode() const { return _installCode; }
    const std::string& LastCommonConfig() const { return _lastCommonConfig; }  // "" until handed over
    int ReviewRequests() const { return _reviewRequests; }
    const Options& Settings() const { return _options; }

    // What the host has seen and done, for the automation port's state dump.
    nlohmann::json State() const;

private:
    enum class VideoKind { Rewarded, Interstitial };
    void LoadOrCreateCodes();
    void StartVideo(VideoKind kind);
    void OpenStore();

    Options _options;
    std::string _deviceCode;
    std::string _installCode;
    std::string _lastCommonConfig;
    int _reviewRequests = 0;
    int _videosShown = 0;
    VideoKind _videoKind = VideoKind::Rewarded;
    engine::Handle<engine::Node> _overlay;
    std::vector<std::string> _reports;  // titles of the video reports sent, oldest first
    void OnVideoEnd(VideoKind kind, VideoOverlay::End how);
};

// Opens an http(s) address with the desktop's opener program: spawned directly with the
// address as its one argument (no shell). False with one error line when the address
// is not http(s) or the opener cannot be found.
bool OpenAddress(const std::string& opener, const std::string& address);

}  // namespace platform
