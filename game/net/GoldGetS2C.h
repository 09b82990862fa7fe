// Answer of the withdrawal request: bizResp "0" means accepted.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class GoldGetS2C : public S2CBase {
public:
    std::optional<std::string> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.Read("bizResp", bizResp);
    }
};
