// The economy configuration. The first answer is kept for the run; later requests are answered
// from it without sending anything.
#pragma once

#include "game/net/InfoBase.h"
#include "game/player/ConfigS2CData.h"

class ConfigInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<ConfigS2CData>)>;

    std::string Url() const override { return "/inter/app/self/data"; }
    // The whole answer is the configuration (defaults for missing keys). Calls back once: at
    // once from the cache, or later with the answer; null for no answer or one that is not a
    // JSON object (nothing cached then).
    void Request(Callback callback);
};
