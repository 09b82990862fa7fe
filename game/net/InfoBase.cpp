#include "game/net/InfoBase.h"

#include "game/player/UserManager.h"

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
    HttpManager::Instance().RequestServerData(BaseUrl + Url(), std::move(body), std::move(callback), "POST",
                                              HttpManager::MaxRequestCount);
}

int32_t InfoBase::RemoveTimesDelta() {
    UserManager& users = UserManager::Instance();
    if (!users.UserData) return 0;
    return users.UserData->TotalRemoveTimes - users.UserData->LastReportRemoveTimes;
}

void InfoBase::MarkRemoveTimesReported() {
    UserManager& users = UserManager::Instance();
    if (users.UserData) users.UserData->LastReportRemoveTimes = users.UserData->TotalRemoveTimes;
}
