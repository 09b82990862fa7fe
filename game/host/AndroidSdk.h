// The low-level door to the native host: each operation calls one static method, by name, on
// the host class "com.velmora.Sdk" and returns its result. Game code goes through SdkManager.
#pragma once

#include "game/host/IHost.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AndroidSdk {
public:
    static constexpr const char* HostClass = "com.velmora.Sdk";

    // The platform installs its host before start-up (the desktop host, later a JNI host);
    // the game's boot state keeps it (until SingletonRegistry::ResetAll). Tests install their own.
    static void SetHost(std::shared_ptr<IHost> host);
    // The handle through which every host call goes; empty until a host is installed.
    static const std::shared_ptr<IHost>& SdkInstance();

    static void getCountryForMax();  // answered later by a "get_country" message
    static std::string getIDCode();
    static std::string getGroupCode();
    static std::string getMarkerCode();
    static std::string getVersionCode();
    static void setCommonConfig(const std::string& configJson);
    static void onVideoPlay();       // answered later by "video_complete" or "video_error"
    static void onVideoPlayInter();  // no answer
    static void toReview();
    static bool isSSReview();  // false when the call fails

private:
    // Throws HostCallError from the host. Without a host: one error line and "".
    static std::string Call(std::string_view method, const std::vector<std::string>& args = {});
};
