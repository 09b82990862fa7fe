/*
 * Sends the registration with no body object of its own.
 */
#include "game/net/RegisterInfo.h"

void RegisterInfo::Request(Callback callback) {
    RequestAnswer<RegisterS2C>(nullptr, std::move(callback));
}
