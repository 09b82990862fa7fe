// The game's face towards the native host: forwards to AndroidSdk, keeps the one pending
// rewarded-video action of the process, and answers the platform questions itself.
#pragma once

#include "game/core/Singleton.h"
#include "game/player/ConfigS2CData.h"

#include <functional>
#include <string>
#include <string_view>

class SdkManager : public Singleton<SdkManager> {
public:
    static constexpr std::string_view Platform = "android";
    static constexpr bool IsIOS = Platform == "ios";
    static constexpr bool IsTest = false;

    // Gold-hidden mode; Init sets it to false and nothing sets it to true.
    bool IsHideGold = false;
    // The pending rewarded-video action: true when the video completed, false when it failed.
    // Empty while no rewarded video is outstanding; a new request replaces it.
    std::function<void(bool)> OnVideoPlayAction;

    // Start-up step 0: clears the gold-hidden mode, lets a new player record take the host's
    // codes, and asks the host for the country (reported later as "get_country").
    void Init();

    std::string getIDCode();
    std::string getGroupCode();
    std::string getMarkerCode();
    std::string getVersionCode();
    void setCommonConfig(const std::string& configJson);
    void setCommonConfig(const ConfigS2CData& config);  // written with its member names as keys
    void getCountryForMax();

    // Stores `action` as the pending action (an empty one too), then asks for a rewarded video.
    void onVideoPlay(std::function<void(bool)> action);
    // A forced interstitial video: no answer is awaited and the pending action is untouched.
    void onVideoPlayInter();
    void toReview();

    bool isSSReview() const { return false; }  // never asks the host
    static int BangHeight() { return 0; }      // design pixels of a screen notch
    void Vibrate() {}
};
