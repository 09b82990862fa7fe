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
    UserManager& users = UserManager::Instance();
    std::optional<InFlightRequest> kept = InFlightRequest::First(users.Store(), InFlightRequest::Withdrawal);
    if (!kept) {
        GoldGetC2S obj;
        if (users.UserData) {
            obj.req_val = users.UserData->Level;
            if (const auto& payee = users.UserData->UserInfo) {
                obj.channel = payee->GetType;
                obj.name = Entered(payee->Name);
                obj.email = Entered(payee->Email);
                obj.phoneNumber = Entered(payee->Number);
                obj.otherInfo = Entered(payee->OtherInfo);
            }
        }
        kept = NewKept(InFlightRequest::Withdrawal, obj);
        // The service pays out its own balance; triples the device has not reported yet are not
        // in it. Without a balance heard from the service, the device's is all there is to go by.
        kept->Paid = users.ServiceGold ? users.ServiceGold
                     : users.UserData  ? std::optional<float>(users.UserData->Gold)
                                       : std::nullopt;
        KeepWithRecord(*kept);
    }
    Send(BaseUrl, *kept,
         AnswerHandler<GoldGetS2C>(Context(), [callback = std::move(callback), kept = *kept](auto answer) {
             // An answer, whatever it says, settles the request; without one it stays kept.
             if (answer) {
                 answer->Paid = kept.Paid;
                 kept.Drop(UserManager::Instance().Store());
             }
             if (callback) callback(answer);
         }));
}

bool GoldGetInfo::HasKept() {
    return InFlightRequest::First(UserManager::Instance().Store(), InFlightRequest::Withdrawal).has_value();
}
