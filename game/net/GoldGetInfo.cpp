/*
 * Builds the withdrawal body from the player record, then leaves sending and parsing to
 * RequestAnswer.
 */
#include "game/net/GoldGetInfo.h"

#include "game/net/GoldGetC2S.h"
#include "game/player/UserManager.h"

namespace {

// A payee text the player never entered goes out as null.
std::optional<std::string> Entered(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

void GoldGetInfo::Request(Callback callback) {
    auto obj = std::make_shared<GoldGetC2S>();
    UserManager& users = UserManager::Instance();
    // Without a player record or payee details the request still goes out with the defaults: level
    // and channel 0, texts null.
    if (users.UserData) {
        obj->req_val = users.UserData->Level;
        if (const auto& payee = users.UserData->UserInfo) {
            obj->channel = payee->GetType;
            obj->name = Entered(payee->Name);
            obj->email = Entered(payee->Email);
            obj->phoneNumber = Entered(payee->Number);
            obj->otherInfo = Entered(payee->OtherInfo);
        }
    }
    RequestAnswer<GoldGetS2C>(obj, std::move(callback));
}
