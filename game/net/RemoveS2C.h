// Answer of the triple-clear claim.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

// Reads the claim's answer, envelope first, then a payload that may be absent; its two amounts
// stay text, so arithmetic needs a parse first.
class RemoveS2CData {
public:
    std::string amt;
    std::string bal;

    void Read(AnswerReader& reader) {
        reader.Read("amt", amt);
        reader.Read("bal", bal);
    }
};

class RemoveS2C : public S2CBase {
public:
    std::optional<RemoveS2CData> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.ReadRecord("bizResp", bizResp);
    }
};
