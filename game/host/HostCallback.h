// The receiver of the native host's messages: one scene object for the whole run. The host
// calls `callback` with a small JSON envelope; the receiver acts on its title.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/SceneSingleton.h"

#include <string>
#include <string_view>

class HostCallback : public engine::ComponentT<HostCallback, SceneSingleton<HostCallback>> {
public:
    static constexpr const char* ObjectName = "HostCallback";  // the scene object the host addresses

    // Entry point of the host: logs the raw text, then handles it.
    void callback(const std::string& text);
    // Parses the envelope and dispatches on the exact title. Texts that are not an envelope,
    // unknown titles and unusable country reports change nothing.
    void onAccessJsonObj(std::string_view text);

private:
    static void OnVideoReport(bool completed);
    static void OnCountry(std::string_view payload);
};
