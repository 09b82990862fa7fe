// Answer of the registration: the player's identity at the service.
#pragma once

#include "game/net/S2CBase.h"

#include <optional>

class RegisterS2CData {
public:
    std::string squUuid;  // the player's identity at the service

    void Read(AnswerReader& reader) { reader.Read("squUuid", squUuid); }
};

class RegisterS2C : public S2CBase {
public:
    std::optional<RegisterS2CData> bizResp;

    void Read(AnswerReader& reader) override {
        S2CBase::Read(reader);
        reader.ReadRecord("bizResp", bizResp);
    }
};
