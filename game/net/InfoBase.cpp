/*
 * Builds request bodies and passes them to HttpManager, either as a new request or as a kept one
 * repeated. For a kept request, NewKept fixes body, id and sign-code, KeepWithRecord stores them,
 * and Send posts them unchanged. The two remove-times methods work on a pair of counters in the
 * player record.
 */
#include "game/net/InfoBase.h"

#include "game/player/UserManager.h"

#include "engine/log/Log.h"

// Writes the player id and version code into `obj` itself, replacing what the caller had set
// there.
std::string InfoBase::BuildBody(C2SBase& obj) {
    UserManager& users = UserManager::Instance();
    obj.squ_uuid = users.UserData ? users.UserData->UUId : std::nullopt;
    obj.ver_code = HttpManager::Instance().Host().VersionCode();
    // A stored payee text is not guaranteed to be valid UTF-8; send it mended rather than fail.
    return obj.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void InfoBase::Request(std::shared_ptr<C2SBase> obj, HttpManager::Callback callback) {
    if (!obj) obj = std::make_shared<C2SBase>();
    std::string body = BuildBody(*obj);
    HttpManager::Identity name;
    // The id is made once, ahead of the first attempt, so the retries inside HttpManager all carry
    // the same one.
    if (ChangesAccount()) name.RequestId = HttpManager::NewRequestId();
    HttpManager::Instance().RequestServerData(BaseUrl + Url(), std::move(body), std::move(callback), "POST",
                                              HttpManager::MaxRequestCount, std::move(name));
}

void InfoBase::Send(const std::string& baseUrl, const InFlightRequest& kept, HttpManager::Callback callback) {
    HttpManager::Instance().RequestServerData(baseUrl + kept.Path, kept.Body, std::move(callback), "POST",
                                              HttpManager::MaxRequestCount, {kept.RequestId, kept.SignCode});
}

InFlightRequest InfoBase::NewKept(const char* kind, C2SBase& obj) {
    InFlightRequest kept;
    kept.Kind = kind;
    kept.Path = Url();
    kept.Body = BuildBody(obj);
    kept.RequestId = HttpManager::NewRequestId();
    kept.SignCode = HttpManager::Instance().Host().MarkerCode();
    kept.Made = UserManager::Instance().NowSeconds();
    return kept;
}

void InfoBase::KeepWithRecord(const InFlightRequest& kept) {
    UserManager& users = UserManager::Instance();
    // Must come before the save, which is what takes the entry to disk. With no player record
    // loaded, the store is saved directly.
    kept.Keep(users.Store());
    if (users.UserData)
        users.SaveData();
    else if (!users.Store().Save())
        engine::Log::Error("InFlightRequest: a " + kept.Kind +
                           " request could not be kept before it was sent");
}

// With a total of 120 and a mark at 90 this gives 30. Read it before MarkRemoveTimesReported,
// after which it is 0 until more triples are cleared.
int32_t InfoBase::RemoveTimesDelta() {
    UserManager& users = UserManager::Instance();
    if (!users.UserData) return 0;
    return users.UserData->TotalRemoveTimes - users.UserData->LastReportRemoveTimes;
}

void InfoBase::MarkRemoveTimesReported() {
    UserManager& users = UserManager::Instance();
    if (users.UserData) users.UserData->LastReportRemoveTimes = users.UserData->TotalRemoveTimes;
}
