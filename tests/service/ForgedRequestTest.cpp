// Requests a cheat would forge: a report of more triples or levels than could have been played
// since the previous one, and (with the optional check on) a request sent again with the
// sign-code it already carried.
#include "service/src/EconomyRules.h"
#include "tests/service/ServiceFixture.h"

namespace servicetest {
namespace {

class ForgedRequestTest : public StoreFixture {
protected:
    Json Listing(const std::string& uuid) {
        return Post("/inter/shelves/encourage/listing", Common(uuid)).Body["bizResp"];
    }
    Reply Withdraw(const std::string& uuid) {
        return Post("/inter/shelves/encourage/mkaction",
                    With(Common(uuid), {{"req-val", 3}, {"channel", 0}, {"email", "ana@example.org"}}));
    }
    Reply Report(const std::string& uuid, int triples, const httplib::Headers& headers) {
        return Post("/inter/shelves/level/report", With(Common(uuid), {{"req-val", triples}}), headers);
    }
};
SERVICE_ON_BOTH_STORES(ForgedRequestTest);

TEST_P(ForgedRequestTest, AForgedReportEarnsOnlyWhatCouldHaveBeenPlayed) {
    std::string uuid = Register();
    // Three requests used to be enough: register, one report of 500 triples (250.20), withdraw.
    // Each triple now earns at the balance the ones before it left: 500 come to about 65.
    double first = std::stod(PassLevel(uuid, 500));
    EXPECT_GT(first, 50.0);
    EXPECT_LT(first, 80.0);
    ExpectRefusal(Withdraw(uuid), "ERR-GOLD");
    // More reports in the same second: only the burst allowance (1000 triples) is credited.
    for (int i = 0; i < 4; ++i)
        PassLevel(uuid, 500);
    EXPECT_EQ(Listing(uuid)["mkCount"], "1000");
    ExpectRefusal(Withdraw(uuid), "ERR-GOLD");
    // The allowance comes back with time, at the economy's rate of one triple a second.
    now += 120;
    PassLevel(uuid, 500);
    EXPECT_EQ(Listing(uuid)["mkCount"], "1120");
    ExpectRefusal(Withdraw(uuid), "ERR-GOLD");
}

TEST_P(ForgedRequestTest, RealPlayAndFastScriptedPlayAreCreditedInFull) {
    // Levels 1 and 2, then level-3 boards of about 84 triples, all within seconds of the start
    // (as a scripted game in virtual time reports them), then an hour of steady play.
    options.Economy.GoldHalvingBalance = 0;
    RestartService();
    std::string uuid = Register();
    int sent = 0;
    for (int triples : {5, 6, 84, 90, 84, 100, 84, 84, 3}) {
        now += 1;
        PassLevel(uuid, triples);
        sent += triples;
    }
    for (int minute = 0; minute < 60; minute += 4) {
        now += 240;
        PassLevel(uuid, 100);  // a board in four minutes
        sent += 100;
    }
    Json listing = Listing(uuid);
    EXPECT_EQ(listing["mkCount"], std::to_string(sent));
    EXPECT_EQ(listing["compGate"], 24);
    // Every triple at 0.50 and every level's bonus of 0.20.
    EXPECT_EQ(Balance(uuid), service::EconomyRules::FormatGold(sent * 50 + 24 * 20));
}

TEST_P(ForgedRequestTest, LevelBonusesAreBoundedToo) {
    options.Economy.GoldHalvingBalance = 0;
    RestartService();
    std::string uuid = Register();
    // Thousands of empty level reports would add up to a payout; past the burst of 30 they
    // still count as levels but earn no bonus until time has passed.
    for (int i = 0; i < 40; ++i)
        PassLevel(uuid, 0);
    EXPECT_EQ(Balance(uuid), "6.00");
    EXPECT_EQ(Listing(uuid)["compGate"], 40);
    now += 20;  // two more bonuses at one per ten seconds
    for (int i = 0; i < 5; ++i)
        PassLevel(uuid, 0);
    EXPECT_EQ(Balance(uuid), "6.40");
}

TEST_P(ForgedRequestTest, WithTheCheckOnARepeatedSignCodeIsRefused) {
    options.Economy.GoldHalvingBalance = 0;
    options.Economy.RefuseReusedSignCode = true;
    RestartService();
    std::string uuid = Register();
    std::string other = Register("device-2");
    httplib::Headers once = {{"sign-code", "code-1"}, {"sign-count", SignCount}};
    EXPECT_EQ(Report(uuid, 4, once).Code(), "SUC-CODE");
    Reply replayed = Report(uuid, 4, once);
    ExpectRefusal(replayed, "ERR-SIGN");
    EXPECT_EQ(Balance(uuid), "2.20");  // the replay credited nothing
    // Codes are remembered per player: another player's code may happen to be the same.
    EXPECT_EQ(Report(other, 4, once).Code(), "SUC-CODE");
    // Every endpoint that names a player checks it, so a replayed clear wipes nothing either.
    httplib::Headers clear = {{"sign-code", "code-2"}, {"sign-count", SignCount}};
    EXPECT_EQ(Post("/inter/shelves/encourage/listing", Common(uuid), clear).Code(), "SUC-CODE");
    ExpectRefusal(Post("/inter/app/data/clear", With(Common(uuid), {{"req-ara", "x"}}), clear), "ERR-SIGN");
    EXPECT_EQ(Balance(uuid), "2.20");
}

TEST_P(ForgedRequestTest, RememberedSignCodesAreBoundedAndTheCheckIsOffByDefault) {
    options.Economy.RefuseReusedSignCode = true;
    options.Economy.RememberedSignCodes = 3;
    RestartService();
    std::string uuid = Register();
    auto withCode = [](const std::string& code) {
        return httplib::Headers{{"sign-code", code}, {"sign-count", SignCount}};
    };
    auto listing = [&](const std::string& code) {
        return Post("/inter/shelves/encourage/listing", Common(uuid), withCode(code)).Code();
    };
    EXPECT_EQ(listing("a"), "SUC-CODE");
    EXPECT_EQ(listing("b"), "SUC-CODE");
    EXPECT_EQ(listing("a"), "ERR-SIGN");
    EXPECT_EQ(listing("c"), "SUC-CODE");
    EXPECT_EQ(listing("d"), "SUC-CODE");  // "a" is now older than the last three
    EXPECT_EQ(listing("a"), "SUC-CODE");

    options.Economy = service::EconomySettings{};  // a host's code need not be fresh
    RestartService();
    EXPECT_EQ(listing("same"), "SUC-CODE");
    EXPECT_EQ(listing("same"), "SUC-CODE");
}

}  // namespace
}  // namespace servicetest
