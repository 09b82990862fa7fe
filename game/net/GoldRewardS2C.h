// Answer of the gold reward info: the player's withdrawal statistics and the gold per triple.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class GoldRewardS2CData {
public:
    int32_t drawNums = 0;   // the first figure of the statistics (the service: levels reported today)
    std::string mkCount;    // shown on the withdrawal panel
    std::string mkShow;     // a gold amount
    std::string otherInfo;  // gold per triple clear, as a decimal number
    int32_t compGate = 0;   // the service: levels reported in total (read by the first start only)

    void Read(AnswerReader& reader) {
        reader.Read("drawNums", drawNums);
        reader.Read("mkCount", mkCount);
        reader.Read("mkShow", mkShow);
        reader.Read("otherInfo", otherInfo);
        reader.Read("compGate", compGate);
    }
};

class GoldRewardS2C : public S2CBase {
public:
    std::optional<GoldRewardS2CData> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.ReadRecord("bizResp", bizResp);
    }
};
