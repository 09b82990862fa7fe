#include "PlayerTestSupport.h"

#include "game/core/ServiceClock.h"
#include "game/core/TimeUtils.h"

#include <fstream>

namespace playertest {
namespace {

using Calls = std::vector<std::string>;

TEST_F(PlayerTest, FirstRunWaitsBehindTheMessageBoxUntilRegistrationSucceeds) {
    UserManager& users = UserManager::Instance();
    users.Init();
    for (int refusal = 1; refusal <= 3; ++refusal) {
        Service->Answer(false);
        ASSERT_TRUE(Box->IsOpen());
        EXPECT_EQ(Box->Shows.size(), static_cast<size_t>(refusal));
        EXPECT_EQ(Box->Shows.back().TextId, 81);
        EXPECT_EQ(Box->Shows.back().Tag, "#1");
        EXPECT_FALSE(Service->IsWaiting());  // nothing is retried until the player presses OK
        Box->PressOk();
        EXPECT_EQ(Service->Calls.size(), static_cast<size_t>(refusal + 1));
        EXPECT_EQ(Service->Calls.back(), "Register");
    }
    Service->Answer(true);
    EXPECT_EQ(Service->Calls.back(), "Clear");
    Service->Answer(true);
    EXPECT_EQ(Service->Calls.back(), "Config");
    EXPECT_FALSE(users.IsInitDone);
    // Registered and cleared: the identity and the step still to do are on disk already.
    EXPECT_EQ(StoredRecord()->UUId, "service-id-7");
    EXPECT_EQ(StoredText(UserManager::AccountStepKey), "Config");
    Service->Answer(true);

    EXPECT_TRUE(users.IsInitDone);
    EXPECT_EQ(StoredText(UserManager::AccountStepKey), std::nullopt);
    EXPECT_EQ(Box->Shows.size(), 3u);
    auto stored = StoredRecord();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UUId, "service-id-7");
    EXPECT_EQ(stored->ConfigS2CData, ConfigS2CData{});
    EXPECT_EQ(stored->Coin, 50);                // the starting coins of a first run
    EXPECT_EQ(stored->GetCoinRemainTimes, 10);  // and today's daily claims
}

TEST_F(PlayerTest, ClearAndConfigurationFailuresRetryTheirOwnStep) {
    UserManager& users = UserManager::Instance();
    users.Init();
    Service->Answer(true);   // Register
    Service->Answer(false);  // Clear
    EXPECT_EQ(Box->Shows.back().Tag, "#2");
    Box->PressOk();
    EXPECT_EQ(Service->Calls, (Calls{"Register", "Clear", "Clear"}));
    Service->Answer(true);
    Service->Answer(false);  // Config
    EXPECT_EQ(Box->Shows.back().Tag, "#3");
    EXPECT_EQ(Box->Shows.back().TextId, 81);
    EXPECT_FALSE(users.IsInitDone);
    Box->PressOk();
    EXPECT_EQ(Service->Calls, (Calls{"Register", "Clear", "Clear", "Config", "Config"}));
    Service->Answer(true);
    EXPECT_TRUE(users.IsInitDone);
    EXPECT_EQ(Box->Shows.size(), 2u);
}

// A first start killed at each point of its account flow (only what was committed survives);
// the next start goes on from there under the identity it had, and the starting coins come once.
TEST_F(PlayerTest, AFirstStartKilledAnywhereResumesWhereItStoppedAndGivesTheCoinsOnce) {
    struct Case {
        const char* Name;
        int Answered;     // steps answered with success before the kill
        bool BoardSaved;  // the board's first save happened before the kill
        Calls Next;       // what the next start asks
        const char* Identity;
    };
    const Case cases[] = {
        {"killed before registration answered", 0, false, {"Register", "Clear", "Config"}, "host-id-1"},
        {"killed before registration answered, board saved",
         0,
         true,
         {"Register", "Clear", "Config"},
         "host-id-1"},
        {"killed after registration", 1, false, {"Clear", "Config"}, "service-id-7"},
        {"killed after registration, board saved", 1, true, {"Clear", "Config"}, "service-id-7"},
        {"killed after clear", 2, false, {"Config"}, "service-id-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UserManager& first = Wiped();
        first.Init();
        if (c.BoardSaved) first.SaveData();  // the level set-up saves while the flow runs
        for (int i = 0; i < c.Answered; ++i)
            Service->Answer(true);
        ASSERT_TRUE(Service->IsWaiting());

        UserManager& users = Fresh();  // the kill: the next launch reads what is on disk
        users.Init();
        EXPECT_TRUE(users.IsFirstGame);
        EXPECT_EQ(users.UserData->UUId, c.Identity);  // what the first request of this start carries
        EXPECT_EQ(users.UserData->SignCount, "group-9");
        EXPECT_EQ(AnswerEveryStep(), c.Next);
        EXPECT_TRUE(users.IsInitDone);
        EXPECT_TRUE(Box->Shows.empty());
        auto stored = StoredRecord();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->UUId, "service-id-7");
        EXPECT_EQ(stored->Coin, 50);
        EXPECT_EQ(StoredText(UserManager::AccountStepKey), std::nullopt);

        // The coins are given once: spending, then the cached configuration handed out again in
        // this run, then a later start leave the balance where the player put it.
        users.AddCoin(-30);
        users.UserData->ConfigS2CData->Init();
        EXPECT_EQ(users.UserData->Coin, 20);
        UserManager& later = Fresh();
        later.Init();
        EXPECT_FALSE(later.IsFirstGame);
        EXPECT_EQ(AnswerEveryStep(), (Calls{"Config"}));
        EXPECT_EQ(later.UserData->Coin, 20);
    }
}

// An older build stored the identity from registration and was killed before the configuration
// came, without any note of the step. Registering again with the device's own code gets the same
// account back from the service, instead of a second one under the service's identity.
// The first start's clear is for a new install only: a record that was lost (unreadable, or the
// whole store) registers to the account it had, and so does a device the service knows with
// levels; that account is kept, and its balance is what the game shows from the start.
TEST_F(PlayerTest, TheFirstStartClearsOnlyANewAccountAndKeepsOneThatHasAHistory) {
    struct Case {
        const char* Name;
        std::function<void()> Before;  // what the data folder holds before the start
        std::optional<int> Levels;     // what the service counts for the account it registered
        std::vector<std::string> Asked;
        float Gold;
    };
    const std::string unreadable = R"({"UUId": "service-id-7", "Gold": )";
    const Case cases[] = {
        {"a new install", [] {}, 0, {"Register", "Clear", "Config"}, 0},
        {"no record, a known device with levels", [] {}, 5, {"Register", "Config"}, 90},
        {"an unreadable record", [&] { StoreText(unreadable); }, 0, {"Register", "Config"}, 90},
        {"an unreadable store",
         [&] { std::ofstream(_dir / engine::SettingsStore::FileName) << std::string(8192, 'x'); },
         0,
         {"Register", "Config"},
         90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Wiped();
        game::SingletonRegistry::ResetAll();  // (the store closed before the folder is changed)
        c.Before();
        UserManager& users = Fresh();
        Service->Levels = c.Levels;
        Service->BalanceAnswer = "90.00";
        users.Init();
        EXPECT_EQ(AnswerEveryStep(), c.Asked);
        EXPECT_TRUE(users.IsInitDone);
        EXPECT_FLOAT_EQ(users.UserData->Gold, c.Gold);
        EXPECT_FLOAT_EQ(StoredRecord()->Gold, c.Gold);
        EXPECT_EQ(users.ServiceGold, std::optional<float>(c.Gold)) << "what a withdrawal would pay";
        EXPECT_EQ(StoredRecord()->Coin, 50) << "the starting coins all the same";
    }
}

TEST_F(PlayerTest, AnAccountWhoseHistoryCannotBeToldIsNotClearedUntilItCan) {
    UserManager& users = UserManager::Instance();
    Service->Levels = std::nullopt;
    users.Init();
    Service->Answer(true);  // Register
    ASSERT_TRUE(Box->IsOpen());
    EXPECT_EQ(Box->Shows.back().Tag, "#2");
    EXPECT_EQ(Service->Calls, (Calls{"Register"}));
    Service->Levels = 0;
    Box->PressOk();
    EXPECT_EQ(Service->Calls, (Calls{"Register", "Clear"}));
    // Killed after the device was found known, before its balance came: the next start keeps
    // the account without asking again.
    Wiped();
    game::SingletonRegistry::ResetAll();
    {
        UserData registered;
        registered.UUId = "service-id-7";
        registered.SignCount = "group-9";
        engine::SettingsStore store;
        ASSERT_TRUE(store.OpenInDir(_dir));
        store.Set(UserManager::StoreKey, registered.ToText());
        store.Set(UserManager::AccountStepKey, "Keep");
        ASSERT_TRUE(store.Save());
    }
    UserManager& next = Fresh();
    Service->Levels = 0;
    Service->BalanceAnswer = "12.00";
    next.Init();
    EXPECT_EQ(AnswerEveryStep(), (Calls{"Config"}));
    EXPECT_EQ(Service->LevelAsks, 0);
    EXPECT_FLOAT_EQ(next.UserData->Gold, 12);
}

TEST_F(PlayerTest, ARecordLeftUnconfiguredByAnOlderBuildRegistersAgainWithTheDeviceCode) {
    UserData left;
    left.UUId = "service-id-7";
    left.SignCount = "group-9";
    StoreText(left.ToText());
    UserManager& users = Fresh();
    users.Init();
    EXPECT_TRUE(users.IsFirstGame);
    EXPECT_EQ(HostCalls, (Calls{"getIDCode"}));
    EXPECT_EQ(users.UserData->UUId, "host-id-1");
    EXPECT_EQ(users.UserData->SignCount, "group-9");
    EXPECT_EQ(AnswerEveryStep(), (Calls{"Register", "Clear", "Config"}));
    EXPECT_EQ(StoredRecord()->Coin, 50);
}

TEST_F(PlayerTest, LaterRunWithTheServiceDownStartsOnTheStoredConfiguration) {
    StoreRegisteredRecord([](UserData& data) {
        data.ConfigS2CData->VCount = 3;
        data.GetCoinLastTime = Now - Day;  // last claimed yesterday
        data.GetCoinRemainTimes = 0;
    });
    UserManager& users = Fresh();
    users.Init();
    EXPECT_EQ(Service->Calls, (Calls{"Config"}));
    Service->Answer(false);

    EXPECT_TRUE(users.IsInitDone);
    EXPECT_TRUE(Box->Shows.empty());
    auto stored = StoredRecord();
    EXPECT_EQ(stored->GetCoinRemainTimes, 3);  // a new day's claims, by the stored configuration
    EXPECT_EQ(stored->Coin, 250);              // no starting coins on a later run
}

TEST_F(PlayerTest, DailyClaimsStartAgainOnALaterDayOnly) {
    const int64_t today = TimeUtils::DayOf(Now);
    struct Case {
        const char* name;
        int64_t claimsDay;
        int claims;
        int remaining;
    } cases[] = {
        {"six claims today", today, 6, 4},
        {"six claims yesterday", today - 1, 6, 10},
        {"never claimed", 0, 0, 10},
        // The clock was a day ahead when the player claimed, and is right again: the claims
        // still due that day stay due, and no new ones come before the day is over.
        {"six claims on a day the clock has gone back from", today + 1, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRegisteredRecord([&](UserData& data) {
            data.GetCoinDay = c.claimsDay;
            data.GetCoinDayClaims = c.claims;
        });
        UserManager& users = Fresh();
        users.Init();
        Service->Answer(true);
        EXPECT_EQ(users.UserData->GetCoinRemainTimes, c.remaining);
        users.UserData->ConfigS2CData->Init();  // once more changes nothing
        EXPECT_EQ(users.UserData->GetCoinRemainTimes, c.remaining);
        EXPECT_EQ(users.UserData->Coin, 250);
    }
}

// The service's clock decides the day once an answer has told it: a device clock set a week on
// brings no new claims, and the service's next day does whatever the device's clock says.
TEST_F(PlayerTest, DailyClaimsCountInTheServicesDay) {
    StoreRegisteredRecord([](UserData& data) {
        data.GetCoinDay = TimeUtils::DayOf(Now);
        data.GetCoinDayClaims = 10;
    });
    UserManager& users = Fresh();
    users.ClockSeconds = [] { return Now + 7 * Day; };
    ServiceClock::Instance().Heard(Now);  // an answer of the service, this run
    users.Init();
    Service->Answer(true);
    EXPECT_FALSE(users.CheckDayCoins(10));
    EXPECT_EQ(users.UserData->GetCoinRemainTimes, 0);
    ServiceClock::Instance().Heard(Now + Day);
    users.ClockSeconds = [] { return Now - 30 * Day; };
    EXPECT_TRUE(users.CheckDayCoins(10));
    EXPECT_EQ(users.UserData->GetCoinRemainTimes, 10);
    EXPECT_EQ(users.UserData->LastServiceDay, TimeUtils::DayOf(TimeUtils::LocalSeconds(Now + Day)));
}

}  // namespace
}  // namespace playertest
