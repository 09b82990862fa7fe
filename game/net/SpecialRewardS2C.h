// Answer of the special-reward query: the gold on offer (0 or less: no offer).
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class SpecialRewardS2CData {
public:
    std::string amt;  // the gold offered, as a decimal number

    void Read(AnswerReader& reader) { reader.Read("amt", amt); }
};

class SpecialRewardS2C : public S2CBase {
public:
    std::optional<SpecialRewardS2CData> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.ReadRecord("bizResp", bizResp);
    }
};
