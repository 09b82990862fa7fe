// Common set-up of the request-layer tests: a clean process state, a player record, host
// hooks with known codes, a recording peer on loopback as the game service, short limits.
#pragma once

#include "engine/log/Log.h"
#include "engine/scene/CoreState.h"
#include "engine/time/MainThreadQueue.h"
#include "game/core/Singleton.h"
#include "game/core/TimeUtils.h"
#include "game/net/ClearInfo.h"
#include "game/net/ConfigInfo.h"
#include "game/net/GoldGetInfo.h"
#include "game/net/GoldRewardInfo.h"
#include "game/net/HttpManager.h"
#include "game/net/NetHost.h"
#include "game/net/PMDInfo.h"
#include "game/net/PassLevelInfo.h"
#include "game/net/RankingInfo.h"
#include "game/net/RegisterInfo.h"
#include "game/net/RemoveInfo.h"
#include "game/net/RequestManager.h"
#include "game/net/SpecialRewardGetInfo.h"
#include "game/net/SpecialRewardInfo.h"
#include "game/player/UserManager.h"
#include "tests/engine/http/RecordingPeer.h"
#include "tests/engine/http/TestSupport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A host whose answers each test sets.
struct ScriptedHost : NetHost {
    std::function<std::string()> Marker, Version;
    bool Ios = false, HideGold = false;
    std::function<void(const std::string&)> HandOver;
    std::string MarkerCode() override { return Marker ? Marker() : std::string(); }
    std::string VersionCode() override { return Version ? Version() : std::string(); }
    bool IsIOS() override { return Ios; }
    bool IsHideGold() override { return HideGold; }
    void HandOverConfig(const std::string& json) override {
        if (HandOver) HandOver(json);
    }
};

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetDevEnabled(true);
        Clean();
        UserManager& users = UserManager::Instance();
        users.UserData.emplace();
        users.UserData->UUId = "ab_cd";
        users.UserData->SignCount = "grp_1";
        users.Ara = "ara_x";
        users.ClockSeconds = [this] { return Now; };
        TimeUtils::SetClock(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)); });
        Host = std::make_shared<ScriptedHost>();
        Host->Marker = [] { return std::string("mk_1"); };
        Host->Version = [] { return std::string("100"); };
        HttpManager::Instance().SetHost(Host);
        HttpManager::Instance().SetTimeouts(2.0, 2.0);
        RequestManager::Instance().SetServiceOrigin(Peer.Origin());
    }
    void TearDown() override { Clean(); }

    static void Clean() {
        TimeUtils::SetClock({});
        game::SingletonRegistry::ResetAll();
        engine::CoreState::Reset();
    }

    ::UserData& Data() { return *UserManager::Instance().UserData; }

    // Pumps the main-thread queue until `done`; fails the test after the limit.
    template <class Pred>
    void PumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        ASSERT_TRUE(testpeer::PumpUntil(done, limit)) << "timed out waiting";
    }
    // Pumps a little longer so that a second, wrong callback would show.
    static void Settle() { testpeer::PumpFor(std::chrono::milliseconds(30)); }

    static std::string RefusingOrigin() {
        return "http://127.0.0.1:" + std::to_string(testpeer::RefusingPort());
    }

    static testpeer::Reply Json(std::string body) { return {200, std::move(body)}; }

    int64_t Now = 1'700'000'000;
    std::shared_ptr<ScriptedHost> Host;
    testpeer::RecordingPeer Peer;
    engine::LogCapture Log;
};

// Counts the runs of a callback and keeps the last value it got.
template <class T> struct Calls {
    int Count = 0;
    T Last{};
    auto Callback() {
        return [this](T value) {
            ++Count;
            Last = std::move(value);
        };
    }
};
