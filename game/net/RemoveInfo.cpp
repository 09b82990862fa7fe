/*
 * Claims for the unreported triples and marks them reported once the request is started.
 */
#include "game/net/RemoveInfo.h"

#include "game/net/RemoveC2S.h"

void RemoveInfo::Request(Callback callback) {
    auto obj = std::make_shared<RemoveC2S>();
    obj->req_val = RemoveTimesDelta();
    RequestAnswer<RemoveS2C>(obj, std::move(callback));
    MarkRemoveTimesReported();
}
