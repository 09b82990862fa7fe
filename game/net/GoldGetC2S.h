// Body of the withdrawal request: the level stage and the payee record as the player entered it.
#pragma once

#include "game/net/C2SBase.h"

class GoldGetC2S : public C2SBase {
public:
    int32_t req_val = 0;                     // "req-val": UserData.Level
    int32_t channel = 0;                     // "channel": UserInfo.GetType
    std::optional<std::string> name;         // "name": UserInfo.Name; null when not entered
    std::optional<std::string> email;        // "email": UserInfo.Email; null when not entered
    std::optional<std::string> phoneNumber;  // "phoneNumber": UserInfo.Number; null when not entered
    std::optional<std::string> otherInfo;    // "otherInfo": UserInfo.OtherInfo; null when not entered

protected:
    void WriteOwn(nlohmann::ordered_json& object) const override {
        Put(object, "req_val", req_val);
        Put(object, "channel", channel);
        Put(object, "name", name);
        Put(object, "email", email);
        Put(object, "phoneNumber", phoneNumber);
        Put(object, "otherInfo", otherInfo);
    }
};
