// Answer of the account clear; only its outcome code matters.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class ClearS2C : public S2CBase {
public:
    std::optional<std::string> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.Read("bizResp", bizResp);
    }
};
