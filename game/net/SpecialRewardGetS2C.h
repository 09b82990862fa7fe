// Answer of the special-reward claim: the new gold balance.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class SpecialRewardGetS2CData {
public:
    std::string amt;  // not read by the game
    std::string bal;  // the new gold balance

    void Read(AnswerReader& reader) {
        reader.Read("amt", amt);
        reader.Read("bal", bal);
    }
};

class SpecialRewardGetS2C : public S2CBase {
public:
    std::optional<SpecialRewardGetS2CData> bizResp;
    int32_t Coin = 0;  // filled by the game, not on the wire: coins that come with the claim

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.ReadRecord("bizResp", bizResp);
    }
};
