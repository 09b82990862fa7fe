/*
 * Sends the offer query with no body object of its own.
 */
#include "game/net/SpecialRewardInfo.h"

void SpecialRewardInfo::Request(Callback callback) {
    RequestAnswer<SpecialRewardS2C>(nullptr, std::move(callback));
}
