// The request layer against the reference game service, in-process on loopback: one player's
// first run and a round of play, over HTTP and over HTTPS with a private certificate.
#include "game/net/InfoCache.h"
#include "service/src/GameService.h"
#include "tests/game/net/NetFixture.h"

namespace {

class ReferenceServiceTest : public NetFixture {
protected:
    void StartService(const std::string& cert = "", const std::string& key = "") {
        // A fresh marker code per attempt, as the host makes one: the service refuses a repeated one.
        Host->Marker = [n = 0]() mutable { return "mk_" + std::to_string(++n); };
        service::GameService::Options options;
        options.CertPath = cert;
        options.KeyPath = key;
        ASSERT_TRUE(Service.Start(options)) << Service.LastError();
        std::string scheme = cert.empty() ? "http" : "https";
        RequestManager::Instance().SetServiceOrigin(scheme +
                                                    "://127.0.0.1:" + std::to_string(Service.Port()));
    }

    template <class T> T Await(Calls<T>& calls) {
        PumpUntil([&] { return calls.Count > 0; });
        EXPECT_EQ(calls.Count, 1);
        return calls.Last;
    }

    // Register, clear and configure, as a first run does.
    void FirstRun() {
        RequestManager& r = RequestManager::Instance();
        Calls<bool> registered, cleared, configured;
        r.Register(registered.Callback());
        ASSERT_TRUE(Await(registered));
        r.Clear(cleared.Callback());
        ASSERT_TRUE(Await(cleared));
        r.Config(configured.Callback());
        ASSERT_TRUE(Await(configured));
    }

    service::GameService Service;
};

TEST_F(ReferenceServiceTest, FirstRunAndARoundOfPlay) {
    StartService();
    const std::string deviceId = *Data().UUId;
    UserManager::Instance().IsFirstGame = true;
    FirstRun();
    ASSERT_TRUE(Data().UUId);
    EXPECT_FALSE(Data().UUId->empty());
    EXPECT_NE(*Data().UUId, deviceId);  // the service's own identity replaced the device's
    ASSERT_TRUE(Data().ConfigS2CData);
    EXPECT_EQ(Data().Coin, Data().ConfigS2CData->InitCoin);

    RequestManager& r = RequestManager::Instance();
    Data().TotalRemoveTimes = 6;
    Calls<std::shared_ptr<PassLevelS2C>> passed;
    r.PassLevel(passed.Callback());
    auto level = Await(passed);
    ASSERT_TRUE(level && level->bizResp);
    EXPECT_TRUE(UserManager::ParseDecimal(level->bizResp->bal));
    EXPECT_TRUE(UserManager::ParseDecimal(level->bizResp->otherInfo));
    EXPECT_EQ(Data().LastReportRemoveTimes, 6);

    Calls<std::shared_ptr<GoldRewardS2C>> info;
    r.GoldRewardInfo(info.Callback());
    auto stats = Await(info);
    ASSERT_TRUE(stats && stats->IsSuccess() && stats->bizResp);
    EXPECT_TRUE(UserManager::ParseDecimal(stats->bizResp->otherInfo));

    Calls<std::shared_ptr<SpecialRewardS2C>> offer;
    r.SpecialReward(offer.Callback());
    auto offered = Await(offer);
    ASSERT_TRUE(offered);
    if (offered->IsSuccess() && offered->bizResp &&
        UserManager::ParseDecimal(offered->bizResp->amt).value_or(0) > 0) {
        SpecialRewardGetInfo::isNormalGet() = true;
        Calls<std::shared_ptr<SpecialRewardGetS2C>> claim;
        r.SpecialRewardGet(claim.Callback());
        auto claimed = Await(claim);
        ASSERT_TRUE(claimed && claimed->bizResp) << (claimed ? claimed->bizMsg : "no answer");
        EXPECT_TRUE(UserManager::ParseDecimal(claimed->bizResp->bal));
    }

    Calls<std::shared_ptr<RankingS2C>> ranking;
    r.Ranking(ranking.Callback());
    auto rows = Await(ranking);
    ASSERT_TRUE(rows && rows->IsSuccess() && rows->list && rows->bizResp);
    EXPECT_EQ(rows->list->size(), rows->bizResp->size());  // every row the service sent is well formed
    EXPECT_EQ(Data().RankingNames.size(), rows->bizResp->size());

    Calls<std::shared_ptr<PMDS2C>> winners;
    r.PMD(winners.Callback());
    auto lines = Await(winners);
    ASSERT_TRUE(lines && lines->list);
    EXPECT_EQ(lines->list->size(), lines->bizResp->size());
    EXPECT_EQ(PMDInfo::PMD2CDatas().size(), lines->list->size());

    Data().UserInfo = ::UserInfo{"Ann_Lee", "5550100", "ann_lee@mail.example", "", 0};
    Calls<std::shared_ptr<GoldGetS2C>> withdrawal;
    r.GoldGet(withdrawal.Callback());
    auto asked = Await(withdrawal);
    ASSERT_TRUE(asked);  // accepted or refused (the balance is small): an answer either way
    EXPECT_FALSE(asked->bizCode.empty());

    // Nothing in the round was a transport failure or an answer the game could not read.
    for (const auto& line : Log.Errors()) {
        EXPECT_EQ(line.find("RequestAsync Fail"), std::string::npos) << line;
        EXPECT_EQ(line.find("answer from"), std::string::npos) << line;
    }
}

TEST_F(ReferenceServiceTest, PrivateHttpsServiceIsReachedOnlyWithItsCertificateTrusted) {
    testpeer::TestCertificate cert;
    ASSERT_TRUE(cert.Made);
    StartService(cert.Cert, cert.Key);

    Calls<bool> refused;
    RequestManager::Instance().Register(refused.Callback());
    PumpUntil([&] { return refused.Count > 0; });
    EXPECT_FALSE(refused.Last);
    EXPECT_TRUE(Log.HasError("RequestAsync Fail"));
    EXPECT_EQ(Data().UUId, "ab_cd");

    HttpManager::Instance().SetCaFile(cert.Cert);
    FirstRun();
    EXPECT_NE(Data().UUId, "ab_cd");
}

}  // namespace
