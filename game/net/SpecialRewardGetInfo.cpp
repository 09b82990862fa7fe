/*
 * Claims the special reward, sending the unreported triples with a claim kind taken from a flag in
 * InfoCache, which Request reads but leaves as it is.
 */
#include "game/net/SpecialRewardGetInfo.h"

#include "game/net/InfoCache.h"
#include "game/net/SpecialRewardGetC2S.h"

bool& SpecialRewardGetInfo::isNormalGet() {
    return InfoCache::Instance().isNormalGet;
}

void SpecialRewardGetInfo::Request(Callback callback) {
    auto obj = std::make_shared<SpecialRewardGetC2S>();
    obj->req_val = RemoveTimesDelta();
    obj->der_type = isNormalGet() ? 0 : 1;
    RequestAnswer<SpecialRewardGetS2C>(obj, std::move(callback));
    MarkRemoveTimesReported();
}
