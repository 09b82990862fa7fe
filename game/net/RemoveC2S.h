// Body of the triple-clear claim: the triples cleared since the last report.
#pragma once

#include "game/net/C2SBase.h"

class RemoveC2S : public C2SBase {
public:
    int32_t req_val = 0;  // "req-val": TotalRemoveTimes - LastReportRemoveTimes

protected:
    void WriteOwn(nlohmann::ordered_json& object) const override { Put(object, "req_val", req_val); }
};
