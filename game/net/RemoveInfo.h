// Triple-clear claim: the triples cleared since the last report. No game flow uses it.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/RemoveS2C.h"

class RemoveInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<RemoveS2C>)>;

    std::string Url() const override { return "/inter/shelves/hc/claim"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came.
    void Request(Callback callback);
};
