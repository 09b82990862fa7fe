// What the request layer asks of the native host, reached through hooks that start-up wires to
// the host bridge (which lives in a library of its own). An unset hook gives the plain answer:
// empty codes, Android, gold shown, nothing handed over.
#pragma once

#include "game/app/core/Singleton.h"

#include <functional>
#include <string>

class NetHooks : public Singleton<NetHooks> {
public:
    std::function<std::string()> GetMarkerCode;               // header "sign-code", asked per attempt
    std::function<std::string()> GetVersionCode;              // "ver-code" of every body, asked per request
    std::function<bool()> IsIOS;                              // picks the iOS base URL
    std::function<bool()> IsHideGold;                         // gold-hidden mode: no marquee request
    std::function<void(const std::string&)> SetCommonConfig;  // hands the configuration JSON to the host

    std::string MarkerCode() const { return GetMarkerCode ? GetMarkerCode() : std::string(); }
    std::string VersionCode() const { return GetVersionCode ? GetVersionCode() : std::string(); }
    bool Ios() const { return IsIOS && IsIOS(); }
    bool HideGold() const { return IsHideGold && IsHideGold(); }
    void HandOverConfig(const std::string& json) const {
        if (SetCommonConfig) SetCommonConfig(json);
    }
};
