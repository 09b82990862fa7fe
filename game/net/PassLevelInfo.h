// Level report: the triples cleared since the last report; the answer carries the new balance.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/PassLevelS2C.h"

class PassLevelInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<PassLevelS2C>)>;

    std::string Url() const override { return "/inter/shelves/level/report"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came.
    void Request(Callback callback);
};
