// Feeds fuzzed requests straight to the service's handler over an in-memory database.
// Input: byte 0 picks the path (one of the endpoints under either prefix, or a stray one),
// byte 1 picks the sign headers and whether the body starts as a request of a known player,
// the rest is the body. Every answer must be one JSON object with an outcome code.
#include "service/src/ServiceHandler.h"
#include "service/src/SqliteStore.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const Endpoints[] = {
    "/inter/app/reg/data",
    "/inter/app/data/clear",
    "/inter/app/self/data",
    "/inter/shelves/encourage/listing",
    "/inter/shelves/level/report",
    "/inter/shelves/hc/claim",
    "/inter/shelves/encourage/sshow",
    "/inter/shelves/encourage/sdraw",
    "/inter/shelves/pop/list",
    "/inter/shelves/rod/topn",
    "/inter/shelves/encourage/mkaction",
    "/inter/nothing",
};
constexpr size_t EndpointCount = sizeof Endpoints / sizeof Endpoints[0];

struct Peer {
    service::SqliteStore Store;
    std::unique_ptr<service::ServiceHandler> Handler;
    std::string Uuid;
    int64_t Now = 1'700'000'000;
    int Runs = 0;

    void Reset() {
        Handler.reset();
        std::string error;
        if (!Store.Open(":memory:", Now, error)) std::abort();
        service::EconomySettings economy;
        economy.WithdrawThreshold = 1.0;  // let withdrawals succeed now and then
        Handler = std::make_unique<service::ServiceHandler>(
            Store, economy, service::ServiceHandler::DefaultMaxBodyBytes, [this] { return Now; });
        service::ServiceRequest reg{
            "/goods/inter/app/reg/data", {"m"}, {"g"}, R"({"ver-code":"1","squ-uuid":"fuzz-device"})"};
        auto answer = nlohmann::json::parse(Handler->Handle(reg).Body);
        Uuid = answer["bizResp"]["squUuid"].get<std::string>();
    }
};

Peer& ThePeer() {
    static Peer* peer = [] {
        auto* p = new Peer;
        p->Reset();
        return p;
    }();
    return *peer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Peer& peer = ThePeer();
    // A fresh database now and then keeps the in-memory tables small over a long run.
    if (++peer.Runs % 5000 == 0) peer.Reset();
    peer.Now += data[1] >> 5;  // time moves a little, so offers lapse and days turn

    std::string path = (data[0] & 0x80 ? "/igoods/pro" : "/goods") +
                       std::string(Endpoints[(data[0] & 0x7f) % EndpointCount]);
    uint8_t flags = data[1];
    std::string body;
    if (flags & 1) body = R"({"ver-code":"1","squ-uuid":")" + peer.Uuid + "\",";
    body.append(reinterpret_cast<const char*>(data + 2), size - 2);

    service::ServiceRequest request;
    request.Path = path;
    // A fresh sign code per run, as the host makes one per attempt; now and then a repeated one.
    std::string code = (flags & 0x10) ? "m" : "m" + std::to_string(peer.Runs);
    switch ((flags >> 1) & 3) {
    case 0:
        request.SignCode = {code};
        request.SignCount = {"g"};
        break;
    case 1:
        request.SignCode = {code};
        request.SignCount = {"other"};
        break;
    case 2:
        request.SignCode = {"m", "m"};
        request.SignCount = {"g"};
        break;
    default:
        break;  // none at all
    }
    request.Body = body;
    // Now and then a request-id from a handful, so that repeats, and the same id with another
    // body, reach the players' memory of their answers.
    const std::string requestId = "r" + std::to_string(data[0] & 3);
    if (flags & 0x20) request.RequestId = {requestId};

    service::ServiceAnswer answer = peer.Handler->Handle(request);
    auto parsed = nlohmann::json::parse(answer.Body, nullptr, false);
    if (!parsed.is_object() || answer.Status < 200 || answer.Status >= 600 || answer.BizCode.empty())
        std::abort();
    if (answer.BizCode != service::ServiceHandler::Success && !parsed.contains("bizMsg")) std::abort();
    return 0;
}
