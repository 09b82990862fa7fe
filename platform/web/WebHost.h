// The host of the browser game, played by the page: the country from the address ("?country=IN")
// or else from the browser's language, device and install codes kept in the page's local storage
// (in memory when the browser refuses it), rewarded and interstitial videos as an overlay in the
// page with a countdown and "Skip" / "Fail" (the desktop overlay's outcomes), the review request
// as a link the player can follow, the configuration hand-over. Its messages reach the game's
// receiver on the main thread, between frames, as a phone's host would send them; the page's own
// events (hidden, shown) are handed over at once, since a hidden page draws no frames.
#pragma once

#include "game/host/IHost.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class WebHost : public IHost {
public:
    WebHost();  // reads the codes and the country from the page

    std::string CallStatic(std::string_view hostClass, std::string_view method,
                           const std::vector<std::string>& args) override;

    // The page's video overlay ended: 0 ran out, 1 skipped, 2 failed.
    void VideoEnded(int how);
    // The page was hidden or shown again: the game saves and pauses its music, or plays it again.
    void PageVisibility(bool hidden);

    // The envelope {"title":..., "json":...} with proper escaping.
    static std::string Envelope(std::string_view title, std::string_view payload = "");
    // Posted to the main thread's queue: reaches the receiver between frames.
    static void Deliver(std::string text);
    // Handed to the receiver now (the page's own events, which may come while no frame runs).
    static void DeliverNow(const std::string& text);

    const std::string& Country() const { return _country; }
    bool IsVideoShowing() const { return _videoShowing; }
    nlohmann::json State() const;

private:
    std::string _country;
    std::string _deviceCode;
    std::string _installCode;
    std::string _lastCommonConfig;
    bool _videoShowing = false;
    bool _videoRewarded = false;
    int _videosShown = 0;
    int _reviewRequests = 0;
    std::vector<std::string> _reports;
};

}  // namespace platform
