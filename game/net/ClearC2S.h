// Body of the account clear: the host's region value.
#pragma once

#include "game/net/C2SBase.h"

class ClearC2S : public C2SBase {
public:
    std::string req_ara;  // "req-ara": UserManager.Ara

protected:
    void WriteOwn(nlohmann::ordered_json& object) const override { Put(object, "req_ara", req_ara); }
};
