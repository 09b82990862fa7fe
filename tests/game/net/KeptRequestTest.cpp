// A withdrawal and a doubled claim are on disk before they leave, with the record as it was when
// they left, and go with the save that applies their answer; one that never got an answer goes
// out again exactly as it first went, in the same run or after a restart.
#include "game/net/InFlightRequest.h"
#include "tests/game/net/NetFixture.h"

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class KeptRequestTest : public NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        _dir = fs::temp_directory_path() / ("shelfmatch-kept-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        ASSERT_TRUE(UserManager::Instance().OpenStore(_dir));
        Data().Level = 3;
        Data().UserInfo = ::UserInfo{"Ann Lee", "5550100", "", "", 1};
    }
    void TearDown() override {
        NetFixture::TearDown();
        fs::remove_all(_dir);
    }
    // What a kill would leave: the store file as it is now, read by another reader.
    std::vector<InFlightRequest> KeptOnDisk() {
        engine::SettingsStore disk;
        EXPECT_TRUE(disk.OpenInDir(_dir));
        return InFlightRequest::All(disk);
    }
    std::optional<::UserData> RecordOnDisk() {
        engine::SettingsStore disk;
        EXPECT_TRUE(disk.OpenInDir(_dir));
        return ::UserData::FromText(disk.GetString(UserManager::StoreKey));
    }
    // Waits until the peer has the request (its answer held back for a moment).
    void UntilSeen(std::size_t count) {
        PumpUntil([&] { return Peer.Count() >= count; });
    }

    fs::path _dir;
};

TEST_F(KeptRequestTest, AWithdrawalIsOnDiskBeforeItLeavesAndGoesWithTheSaveOfItsAnswer) {
    UserManager::Instance().ServiceGold = 7.5f;
    Peer.Script({{200, R"({"bizCode":"SUC-CODE","bizResp":"0"})", "application/json", 0.4}});
    Calls<std::shared_ptr<GoldGetS2C>> answered;
    RequestManager::Instance().GoldGet(answered.Callback());
    UntilSeen(1);
    auto kept = KeptOnDisk();
    ASSERT_EQ(kept.size(), 1u) << "kept before any answer";
    EXPECT_EQ(kept[0].Kind, InFlightRequest::Withdrawal);
    EXPECT_EQ(kept[0].Body, Peer.Requests()[0].Body);
    EXPECT_EQ(kept[0].RequestId, *Peer.Requests()[0].Header("request-id"));
    EXPECT_EQ(kept[0].SignCode, *Peer.Requests()[0].Header("sign-code"));
    EXPECT_EQ(kept[0].Paid, 7.5f) << "what the service holds, as last heard";
    PumpUntil([&] { return answered.Count > 0; });
    ASSERT_TRUE(answered.Last);
    EXPECT_EQ(answered.Last->Paid, 7.5f);
    EXPECT_EQ(KeptOnDisk().size(), 1u) << "gone with the save that applies the answer, not before";
    UserManager::Instance().SaveData();
    EXPECT_TRUE(KeptOnDisk().empty());
}

TEST_F(KeptRequestTest, AWithdrawalWithoutAnAnswerGoesOutAgainAsItFirstWentNotAnew) {
    const std::string origin = Peer.Origin();
    RequestManager::Instance().SetServiceOrigin(RefusingOrigin());
    Calls<std::shared_ptr<GoldGetS2C>> lost;
    RequestManager::Instance().GoldGet(lost.Callback());
    PumpUntil([&] { return lost.Count > 0; });
    EXPECT_FALSE(lost.Last) << "no answer after the last attempt";
    auto kept = KeptOnDisk();
    ASSERT_EQ(kept.size(), 1u) << "its outcome is not known: it stays";

    // The player edits the payee and taps again: the first request goes out, as it was.
    Data().UserInfo = ::UserInfo{"Other Name", "5559999", "", "", 2};
    RequestManager::Instance().SetServiceOrigin(origin);
    Peer.SetDefault(Json(R"({"bizCode":"ERR-GOLD","bizMsg":"below"})"));
    Calls<std::shared_ptr<GoldGetS2C>> answered;
    RequestManager::Instance().GoldGet(answered.Callback());
    PumpUntil([&] { return answered.Count > 0; });
    ASSERT_EQ(Peer.Count(), 1u);
    const auto seen = Peer.Requests()[0];
    EXPECT_EQ(seen.Body, kept[0].Body);
    EXPECT_EQ(*seen.Header("request-id"), kept[0].RequestId);
    EXPECT_EQ(*seen.Header("sign-code"), kept[0].SignCode);
    ASSERT_TRUE(answered.Last) << "a refusal is an answer: it settles the request";
    UserManager::Instance().SaveData();
    EXPECT_TRUE(KeptOnDisk().empty());
}

TEST_F(KeptRequestTest, AClaimAndTheTriplesItReportsAreOnDiskInOneSaveAndGoOutAgainAfterARestart) {
    Data().TotalRemoveTimes = 9;
    Data().LastReportRemoveTimes = 4;
    Data().ConfigS2CData = ConfigS2CData{};
    Data().ConfigS2CData->SpecialRewardCoinCount = 7;
    const std::string origin = Peer.Origin();
    RequestManager::Instance().SetServiceOrigin(RefusingOrigin());
    SpecialRewardGetInfo::isNormalGet() = true;
    Calls<std::shared_ptr<SpecialRewardGetS2C>> lost;
    RequestManager::Instance().SpecialRewardGet(lost.Callback());
    // A kill now leaves the claim and the record that counts its triples as reported, together.
    auto kept = KeptOnDisk();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(kept[0].Body)["req-val"], 5);
    EXPECT_EQ(kept[0].Coin, 7);
    EXPECT_EQ(RecordOnDisk()->LastReportRemoveTimes, 9);
    PumpUntil([&] { return lost.Count > 0; });

    // The next start sends it again as it was; the answer brings the coins it was sent for.
    game::SingletonRegistry::ResetAll();
    ASSERT_TRUE(UserManager::Instance().OpenStore(_dir));
    UserManager::Instance().UserData = RecordOnDisk();
    HttpManager::Instance().SetHost(Host);
    RequestManager::Instance().SetServiceOrigin(origin);
    Peer.SetDefault(Json(R"({"bizCode":"SUC-CODE","bizResp":{"amt":"1.00","bal":"4.00"}})"));
    Calls<std::shared_ptr<SpecialRewardGetS2C>> answered;
    RequestManager::Instance().ResendKeptSpecialRewardGets(answered.Callback());
    PumpUntil([&] { return answered.Count > 0; });
    ASSERT_EQ(Peer.Count(), 1u);
    EXPECT_EQ(Peer.Requests()[0].Body, kept[0].Body);
    EXPECT_EQ(*Peer.Requests()[0].Header("request-id"), kept[0].RequestId);
    ASSERT_TRUE(answered.Last && answered.Last->bizResp);
    EXPECT_EQ(answered.Last->Coin, 7);
    EXPECT_EQ(Data().LastReportRemoveTimes, 9) << "its triples are not counted again";
}

TEST_F(KeptRequestTest, AKeptEntryThatCannotBeReadIsDroppedWithOneLineThatQuotesNothing) {
    engine::SettingsStore& store = UserManager::Instance().Store();
    const std::string body = R"({"name":"Ann Lee","email":"ann@mail.example"})";
    for (const std::string& text :
         {std::string("not json"), std::string(5000, '['),
          R"({"Kind":"GoldGet","Path":"/x","Body":)" + nlohmann::json(body).dump() + "}"}) {
        SCOPED_TRACE(text.substr(0, 20));
        store.Set(std::string(InFlightRequest::KeyPrefix) + "3f2a9c0e-1111", text);
        engine::LogCapture log;
        EXPECT_TRUE(InFlightRequest::All(store).empty());
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_EQ(log.Errors()[0].find("Ann"), std::string::npos) << log.Errors()[0];
        EXPECT_FALSE(store.Has(std::string(InFlightRequest::KeyPrefix) + "3f2a9c0e-1111"));
    }
}

}  // namespace
