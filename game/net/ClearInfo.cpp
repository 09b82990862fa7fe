/*
 * Copies the region from UserManager into the body; RequestAnswer does the sending and parsing.
 */
#include "game/net/ClearInfo.h"

#include "game/net/ClearC2S.h"
#include "game/player/UserManager.h"

void ClearInfo::Request(Callback callback) {
    auto obj = std::make_shared<ClearC2S>();
    obj->req_ara = UserManager::Instance().Ara;
    RequestAnswer<ClearS2C>(obj, std::move(callback));
}
