// What the request layer asks of the native host: the per-attempt marker code, the version
// code, the platform, the gold-hidden mode and the configuration hand-over. The game installs
// one on the HTTP manager (its host bridge behind it); this base gives the plain answers: empty
// codes, Android, gold shown, nothing handed over.
#pragma once

#include <string>

class NetHost {
public:
    virtual ~NetHost() = default;
    virtual std::string MarkerCode() { return {}; }   // header "sign-code", asked per attempt
    virtual std::string VersionCode() { return {}; }  // "ver-code" of every body, asked per request
    virtual bool IsIOS() { return false; }            // picks the iOS base URL
    virtual bool IsHideGold() { return false; }       // gold-hidden mode: no marquee request
    virtual void HandOverConfig(const std::string& /*json*/) {}  // the configuration, to the host
};
