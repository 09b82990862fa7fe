/*
 * Passes the game's requests to AndroidSdk and connects the player record to the host's codes.
 * Init installs those code providers and then requests the country; video requests leave their
 * action in a slot that HostCallback empties when the report arrives.
 */
#include "game/host/SdkManager.h"

#include "game/host/AndroidSdk.h"
#include "game/player/UserManager.h"

#include <nlohmann/json.hpp>

void SdkManager::Init() {
    IsHideGold = false;
    // The player record lives below the host bridge; it reaches the host's codes through these.
    auto& users = UserManager::Instance();
    // Looks the manager up at each call instead of capturing this, so the provider stays usable
    // after a Reset replaces the instance.
    users.IdCodeProvider = [] { return SdkManager::Instance().getIDCode(); };
    users.GroupCodeProvider = [] { return SdkManager::Instance().getGroupCode(); };
    getCountryForMax();
}

std::string SdkManager::getIDCode() {
    return AndroidSdk::getIDCode();
}
std::string SdkManager::getGroupCode() {
    return AndroidSdk::getGroupCode();
}
std::string SdkManager::getMarkerCode() {
    return AndroidSdk::getMarkerCode();
}
std::string SdkManager::getVersionCode() {
    return AndroidSdk::getVersionCode();
}
void SdkManager::setCommonConfig(const std::string& configJson) {
    AndroidSdk::setCommonConfig(configJson);
}

void SdkManager::setCommonConfig(const ConfigS2CData& config) {
    // The ordered variant keeps members in the order they are written; plain json would sort the
    // keys.
    nlohmann::ordered_json j = config;
    AndroidSdk::setCommonConfig(j.dump());
}

void SdkManager::getCountryForMax() {
    AndroidSdk::getCountryForMax();
}

void SdkManager::onVideoPlay(std::function<void(bool)> action) {
    // Stored before the host call, so a report arriving during that call already finds its action.
    OnVideoPlayAction = std::move(action);
    AndroidSdk::onVideoPlay();
}

void SdkManager::onVideoPlayInter() {
    AndroidSdk::onVideoPlayInter();
}
void SdkManager::toReview() {
    AndroidSdk::toReview();
}
