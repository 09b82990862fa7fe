// Answer of the withdrawal request: bizResp "0" means accepted.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class GoldGetS2C : public S2CBase {
public:
    std::optional<std::string> bizResp;
    // Filled by the game, not on the wire: the service's balance as the game last heard it
    // when the request was sent, which is what an accepted withdrawal pays out.
    std::optional<float> Paid;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.Read("bizResp", bizResp);
    }
};
