#include "PlayerTestSupport.h"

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
    EXPECT_EQ(StoredText(), std::nullopt);
    Service->Answer(true);

    EXPECT_TRUE(users.IsInitDone);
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

TEST_F(PlayerTest, DailyClaimsRefillOnlyOnANewDay) {
    const std::tuple<int64_t, int> cases[] = {{Now - 60, 4}, {Now - Day, 10}, {0, 10}};
    for (const auto& [lastClaim, remaining] : cases) {
        StoreRegisteredRecord([lastClaim = lastClaim](UserData& data) {
            data.GetCoinLastTime = lastClaim;
            data.GetCoinRemainTimes = 4;
        });
        UserManager& users = Fresh();
        users.Init();
        Service->Answer(true);
        EXPECT_EQ(users.UserData->GetCoinRemainTimes, remaining) << lastClaim;
        users.UserData->ConfigS2CData->Init();  // once more changes nothing
        EXPECT_EQ(users.UserData->GetCoinRemainTimes, remaining) << lastClaim;
        EXPECT_EQ(users.UserData->Coin, 250);
    }
}

}  // namespace
}  // namespace playertest
