// Body of the special-reward claim: the triples cleared since the last report and the claim kind.
#pragma once

#include "game/net/C2SBase.h"

class SpecialRewardGetC2S : public C2SBase {
public:
    int32_t req_val = 0;   // "req-val": TotalRemoveTimes - LastReportRemoveTimes
    int32_t der_type = 1;  // "der-type": 0 for the claim after a video (isNormalGet), else 1

protected:
    void WriteOwn(nlohmann::ordered_json& object) const override {
        Put(object, "req_val", req_val);
        Put(object, "der_type", der_type);
    }
};
