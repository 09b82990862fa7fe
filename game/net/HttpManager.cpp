#include "game/net/HttpManager.h"

#include "engine/http/HttpClient.h"
#include "engine/text/JsonDepth.h"
#include "game/core/DebugUtil.h"
#include "game/core/LogMask.h"
#include "game/net/RequestCode.h"
#include "game/player/UserManager.h"

#include <nlohmann/json.hpp>

#include <random>

struct HttpManager::Core {
    engine::HttpClient Client;
    double ServerTimeout = ServerTimeoutSeconds;
    double UrlTimeout = UrlTimeoutSeconds;
    std::size_t MaxAnswerBytes = DefaultMaxAnswerBytes;
    int InFlight = 0;  // requests whose callback has not run yet (main thread only)
    std::shared_ptr<NetHost> Host;
    NetHost Plain;                // no host installed: empty codes, Android, gold shown
    bool ToldNoSuchPath = false;  // the line about a service answering 404 is written once
};

// One request from its start until its callback has run; each attempt reuses it.
struct HttpManager::Pending {
    std::string Url;
    std::string Json;
    Callback Done;
    std::string Method;
    int RequestCount = 0;   // retries left
    bool ToService = true;  // RequestServerData (headers, envelope look) or RequestUrl
    Identity Name;          // its request id on every attempt; a first sign-code, used once
};

namespace {

constexpr const char* ContentType = "application/json;charset=utf-8";

// The service's refusal, when it carries a message: logged, but the answer is handed on.
bool IsRefusalWithMessage(const std::string& text) {
    if (engine::JsonDeeperThan(text)) return false;  // the endpoint layer reports it
    nlohmann::json envelope = nlohmann::json::parse(text, nullptr, false);
    if (!envelope.is_object()) return false;  // not JSON: the endpoint layer reports it
    auto msg = envelope.find("bizMsg");
    if (msg == envelope.end() || !msg->is_string() || msg->get_ref<const std::string&>().empty())
        return false;
    auto code = envelope.find("bizCode");
    return !(code != envelope.end() && code->is_string() &&
             code->get_ref<const std::string&>() == RequestCode::SUCCESS);
}

std::string SignCount() {
    UserManager& users = UserManager::Instance();
    if (!users.UserData || !users.UserData->SignCount) return {};
    return *users.UserData->SignCount;
}

}  // namespace

HttpManager::HttpManager() : _core(std::make_shared<Core>()) {}
HttpManager::~HttpManager() = default;

void HttpManager::SetHost(std::shared_ptr<NetHost> host) {
    _core->Host = std::move(host);
}

NetHost& HttpManager::Host() {
    return _core->Host ? *_core->Host : _core->Plain;
}

int HttpManager::InFlight() const {
    return _core->InFlight;
}

void HttpManager::SetCaFile(std::string path) {
    _core->Client.SetCaFile(std::move(path));
}

void HttpManager::SetTimeouts(double serverSeconds, double urlSeconds) {
    _core->ServerTimeout = serverSeconds;
    _core->UrlTimeout = urlSeconds;
}

void HttpManager::SetMaxAnswerBytes(std::size_t bytes) {
    _core->MaxAnswerBytes = bytes ? bytes : DefaultMaxAnswerBytes;
}

std::string HttpManager::NewRequestId() {
    std::random_device device;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string id;
    uint32_t bits = 0;
    for (int i = 0; i < 32; ++i) {
        if (i % 8 == 0) bits = device();
        if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
        uint32_t v = bits & 15;
        bits >>= 4;
        if (i == 12) v = 4;            // the version
        if (i == 16) v = 8 | (v & 3);  // the variant
        id += Hex[v];
    }
    return id;
}

void HttpManager::RequestServerData(std::string url, std::string json, Callback callback, std::string method,
                                    int requestCount, Identity identity) {
    Start(std::make_shared<Pending>(Pending{std::move(url), std::move(json), std::move(callback),
                                            std::move(method), requestCount, true, std::move(identity)}));
}

void HttpManager::RequestUrl(std::string url, std::string json, Callback callback, std::string method,
                             int requestCount) {
    Start(std::make_shared<Pending>(Pending{std::move(url), std::move(json), std::move(callback),
                                            std::move(method), requestCount, false}));
}

void HttpManager::Start(const std::shared_ptr<Pending>& pending) {
    // In flight until the game's own callback runs, which a watcher may hand over later.
    ++_core->InFlight;
    std::weak_ptr<Core> weak = _core;
    pending->Done = [weak, done = std::move(pending->Done)](const std::string* text,
                                                            const std::vector<std::uint8_t>* bytes) {
        if (auto alive = weak.lock()) --alive->InFlight;
        if (done) done(text, bytes);
    };
    if (_watcher || _standIn) {
        const Outgoing request{pending->Url, pending->Json, pending->Method, pending->ToService,
                               pending->Name.RequestId};
        if (_watcher) pending->Done = _watcher(request, std::move(pending->Done));
        if (_standIn) {
            _standIn(request, std::move(pending->Done));  // its answer is the only one
            return;
        }
    }
    Attempt(_core, pending);
}

std::string HttpManager::MaskedForLog(const std::string& json) {
    // The withdrawal request carries the payee's name, e-mail, number and details: log lines
    // show that they were sent, never what they are. Every request carries the player's
    // identity, and registration answers it: shortened.
    if (json.find('{') == std::string::npos) return json;
    if (engine::JsonDeeperThan(json)) return std::to_string(json.size()) + " bytes nested too deep to show";
    auto j = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!j.is_object()) return json;
    const auto before = j;
    game::MaskMembers(j, {"squ-uuid", "squUuid"}, {"name", "email", "phoneNumber", "otherInfo"});
    return j == before ? json : j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void HttpManager::Attempt(const std::shared_ptr<Core>& core, const std::shared_ptr<Pending>& pending) {
    // The runtime has no ordinary log beside the development and error logs; plain requests
    // trace on the development log as well.
    if (engine::Log::IsDevEnabled())
        DebugUtil::Log("RequestAsync ==> url:" + pending->Url + " json:" + MaskedForLog(pending->Json));

    engine::HttpRequest request;
    request.Method = pending->Method;
    request.Url = pending->Url;
    if (pending->ToService) {
        // A request kept in flight goes out again as it first went; every later attempt has a
        // fresh marker code.
        std::string signCode = std::move(pending->Name.FirstSignCode);
        pending->Name.FirstSignCode.clear();
        if (signCode.empty() && core->Host) signCode = core->Host->MarkerCode();
        request.Headers.emplace_back("sign-code", std::move(signCode));
        request.Headers.emplace_back("sign-count", SignCount());
        if (!pending->Name.RequestId.empty())
            request.Headers.emplace_back("request-id", pending->Name.RequestId);
    }
    request.Headers.emplace_back("Content-Type", ContentType);
    request.TimeoutSeconds = pending->ToService ? core->ServerTimeout : core->UrlTimeout;
    request.Body = pending->Json;
    request.MaxResponseBytes = core->MaxAnswerBytes;

    std::weak_ptr<Core> weak = core;
    core->Client.Send(std::move(request), [weak, pending](const engine::HttpResponse& response) {
        if (engine::Log::IsDevEnabled())
            DebugUtil::Log("RequestAsync Result ==> url:" + pending->Url +
                           " json:" + MaskedForLog(response.Text));
        if (response.Ok) {
            if (pending->ToService && !response.Text.empty() && IsRefusalWithMessage(response.Text))
                DebugUtil::LogError("RequestAsync ==> url:" + pending->Url + " json:" +
                                    MaskedForLog(pending->Json) + " Back:" + MaskedForLog(response.Text));
            if (pending->Done) pending->Done(&response.Text, &response.Bytes);
            return;
        }
        if (pending->ToService) {
            DebugUtil::LogError("RequestAsync Fail ==> url:" + pending->Url + " error:" + response.Error +
                                " requestCount:" + std::to_string(pending->RequestCount));
            // A service that has no such path is most often one whose address was given with a
            // path: the game adds "/goods/..." to the origin itself.
            std::shared_ptr<Core> alive = weak.lock();
            if (response.Status == 404 && alive && !alive->ToldNoSuchPath) {
                alive->ToldNoSuchPath = true;
                DebugUtil::LogError(
                    "The game service answered 404 (no such path) for " + pending->Url +
                    ": its address must be the origin alone (http://host:port), without a path");
            }
        } else
            DebugUtil::LogError("RequestAsync Fail ==> url:" + pending->Url + " error:" + response.Error);
        --pending->RequestCount;
        std::shared_ptr<Core> alive = weak.lock();
        if (pending->RequestCount >= 0 && alive) {
            Attempt(alive, pending);
            return;
        }
        if (pending->Done) pending->Done(nullptr, nullptr);
    });
}
