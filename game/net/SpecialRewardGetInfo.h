// Claims the special reward on offer; the answer carries the new gold balance.
#pragma once

#include "game/net/InfoBase.h"
#include "game/net/SpecialRewardGetS2C.h"

class SpecialRewardGetInfo : public InfoBase {
public:
    using Callback = std::function<void(std::shared_ptr<SpecialRewardGetS2C>)>;

    std::string Url() const override { return "/inter/shelves/encourage/sdraw"; }
    bool ChangesAccount() const override { return true; }
    // Calls back once: the answer, whatever its outcome code, or null when none came. The
    // claim is kept in flight (InFlightRequest) until an answer comes.
    void Request(Callback callback);
    // Sends every claim a killed game left unanswered again, as it first went; `callback` gets
    // each answer (or null) as a new claim's would.
    static void ResendKept(const std::string& baseUrl, Callback callback);

    // Set by the claiming flow before a claim after a video: the claim then goes out as kind 0.
    static bool& isNormalGet();

private:
    static void Send(const std::string& baseUrl, const InFlightRequest& kept, Callback callback);
};
