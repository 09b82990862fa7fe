// The envelope of every service answer: message, outcome code ("SUC-CODE" = success) and a
// time stamp the gold-reward-info cache uses for its age.
#pragma once

#include "game/core/ServiceClock.h"
#include "game/net/AnswerReader.h"
#include "game/net/RequestCode.h"

#include <cstdint>
#include <string>

class S2CBase {
public:
    virtual ~S2CBase() = default;

    std::string bizMsg;   // the service's message text, if any
    std::string bizCode;  // the outcome code
    int64_t Time = 0;     // read when present; the gold-reward-info cache sets it to its clock

    bool IsSuccess() const { return bizCode == RequestCode::SUCCESS; }

    // Runs on every parsed answer before it is handed on; the ranking and marquee answers build
    // their row lists here.
    virtual void Init() {}

    // Reads the envelope members, then the payload of the derived answer.
    virtual void Read(AnswerReader& reader) {
        reader.Read("bizMsg", bizMsg);
        reader.Read("bizCode", bizCode);
        reader.Read("Time", Time);
        ServiceClock::Instance().Heard(Time);  // the service's clock, which no player can set
    }
};
