/*
 * Reads the triple count before sending and marks it reported right after, without consulting the
 * answer.
 */
#include "game/net/PassLevelInfo.h"

#include "game/net/PassLevelC2S.h"

void PassLevelInfo::Request(Callback callback) {
    auto obj = std::make_shared<PassLevelC2S>();
    obj->req_val = RemoveTimesDelta();
    RequestAnswer<PassLevelS2C>(obj, std::move(callback));
    MarkRemoveTimesReported();
}
