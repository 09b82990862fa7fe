#include "game/host/HostCallback.h"

#include "game/audio/AudioManager.h"
#include "game/core/DebugUtil.h"
#include "game/host/BaseActionCallbackConfig.h"
#include "game/host/CountryForMaxConfig.h"
#include "game/host/SdkManager.h"
#include "game/player/UserManager.h"

namespace {
// Keeps an error line readable when a host sends something huge.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t Limit = 200;
    if (text.size() <= Limit) return std::string(text);
    return std::string(text.substr(0, Limit)) + "... (" + std::to_string(text.size()) + " bytes)";
}
}  // namespace

void HostCallback::callback(const std::string& text) {
    DebugUtil::Log("HostCallback: " + text);
    onAccessJsonObj(text);
}

void HostCallback::onAccessJsonObj(std::string_view text) {
    auto message = BaseActionCallbackConfig::Parse(text);
    if (!message) {
        DebugUtil::LogError("HostCallback: dropped a host message that is not a readable JSON object: " +
                            Excerpt(text));
        return;
    }
    const std::string& title = message->title;
    if (title == "AudioPause") {
        AudioManager::Instance().StopBGM();
    } else if (title == "AudioPlay") {
        AudioManager::Instance().PlayBGM();
    } else if (title == "video_complete") {
        OnVideoReport(true);
    } else if (title == "video_error") {
        OnVideoReport(false);
    } else if (title == "video_show") {
        // The video has started; the report that follows is what counts.
    } else if (title == "get_country") {
        OnCountry(message->json);
    } else if (title == "OnApplicationPause" || title == "OnApplicationQuit") {
        UserManager::Instance().SaveData();
    } else {
        DebugUtil::Log("HostCallback: ignored host message titled \"" + Excerpt(title) + "\"");
    }
}

void HostCallback::OnVideoReport(bool completed) {
    // The slot is emptied before the action runs, so that an action which asks for another
    // video keeps that new request pending.
    auto action = std::move(SdkManager::Instance().OnVideoPlayAction);
    SdkManager::Instance().OnVideoPlayAction = nullptr;
    if (action) action(completed);
}

void HostCallback::OnCountry(std::string_view payload) {
    auto country = CountryForMaxConfig::Parse(payload);
    if (!country) {
        DebugUtil::LogError("HostCallback: get_country payload is not a readable JSON object: " +
                            Excerpt(payload));
        return;
    }
    if (country->country.empty()) {
        // Start-up keeps waiting for a report that names a country.
        DebugUtil::LogError("HostCallback: get_country reported no country: " + Excerpt(payload));
        return;
    }
    auto& users = UserManager::Instance();
    users.CountryCode = country->country;
    users.Ara = country->ara;
}
