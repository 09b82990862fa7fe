/*
 * Sends special-reward claims so that they survive a killed game. Request builds the claim, stores
 * it with the player record and then sends it; Send removes the stored claim once an answer
 * arrives; ResendKept sends those still stored through the same path. The coin amount travels with
 * the stored claim and is put on the answer.
 */
#include "game/net/SpecialRewardGetInfo.h"

#include "game/net/InfoCache.h"
#include "game/net/SpecialRewardGetC2S.h"
#include "game/player/UserManager.h"

bool& SpecialRewardGetInfo::isNormalGet() {
    return InfoCache::Instance().isNormalGet;
}

void SpecialRewardGetInfo::Request(Callback callback) {
    SpecialRewardGetC2S obj;
    // Read before MarkRemoveTimesReported below, which counts these triples as reported;
    // afterwards the difference would no longer include them.
    obj.req_val = RemoveTimesDelta();
    obj.der_type = isNormalGet() ? 0 : 1;
    InFlightRequest kept = NewKept(InFlightRequest::DoubledClaim, obj);
    UserManager& users = UserManager::Instance();
    if (users.UserData && users.UserData->ConfigS2CData)
        kept.Coin = users.UserData->ConfigS2CData->SpecialRewardCoinCount;
    else
        kept.Coin = ConfigS2CData{}.SpecialRewardCoinCount;
    // The triples it reports and the request itself reach the disk in one save: a kill can
    // neither report them twice nor lose them.
    MarkRemoveTimesReported();
    KeepWithRecord(kept);
    Send(BaseUrl, kept, std::move(callback));
}

void SpecialRewardGetInfo::Send(const std::string& baseUrl, const InFlightRequest& kept, Callback callback) {
    InfoBase::Send(baseUrl, kept,
                   AnswerHandler<SpecialRewardGetS2C>("answer from " + kept.Path,
                                                      [callback = std::move(callback), kept](auto answer) {
                                                          if (answer) {
                                                              answer->Coin = kept.Coin;
                                                              // A refusal also counts as an answer and drops the
                                                              // claim; with null it stays stored for ResendKept.
                                                              kept.Drop(UserManager::Instance().Store());
                                                          }
                                                          if (callback) callback(answer);
                                                      }));
}

void SpecialRewardGetInfo::ResendKept(const std::string& baseUrl, Callback callback) {
    // Each send gets its own copy of the callback, which can therefore run once per kept claim.
    for (const InFlightRequest& kept : InFlightRequest::All(UserManager::Instance().Store()))
        if (kept.Kind == InFlightRequest::DoubledClaim) Send(baseUrl, kept, callback);
}
