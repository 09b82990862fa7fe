// Answer of the level report: the new gold balance and the gold per triple clear.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class PassLevelS2CData {
public:
    std::string bal;        // the new gold balance, as a decimal number
    std::string otherInfo;  // gold per triple clear
    std::string allGates;   // not read by the game

    void Read(AnswerReader& reader) {
        reader.Read("bal", bal);
        reader.Read("otherInfo", otherInfo);
        reader.Read("allGates", allGates);
    }
};

class PassLevelS2C : public S2CBase {
public:
    std::optional<PassLevelS2CData> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.ReadRecord("bizResp", bizResp);
    }
};
