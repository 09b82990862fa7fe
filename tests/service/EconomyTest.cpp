// The economy as the game sees it through the answers: falling gold per triple, level bonus,
// special rewards, daily figures, the ranking and the winner lines.
#include "tests/service/ServiceFixture.h"

#include <algorithm>
#include <set>

namespace servicetest {
namespace {

// Drives the service through its HTTP endpoints and checks the gold, counts and lists in its
// answers. A test that needs other rates or limits changes options.Economy and calls
// RestartService before registering its player. It then earns through level reports or special
// rewards and reads the result back through the listing, balance, ranking or winner endpoints.
// Time moves only where a test advances now, so daily resets and ageing need no waiting.
class EconomyTest : public StoreFixture {
protected:
    // A refused request is recorded as a failure but does not end the test, so the callers' own
    // expectations still run on whatever body came back.
    Json Listing(const std::string& uuid) {
        Reply reply = Post("/inter/shelves/encourage/listing", Common(uuid));
        EXPECT_EQ(reply.Code(), "SUC-CODE") << reply.Raw;
        return reply.Body["bizResp"];
    }
    // Serves both the ranking and the winner lines, since each answers with a plain array of
    // strings; get throws when the payload has another shape.
    std::vector<std::string> List(const std::string& endpoint, const std::string& uuid) {
        Reply reply = Post(endpoint, Common(uuid));
        EXPECT_EQ(reply.Code(), "SUC-CODE") << reply.Raw;
        return reply.Body["bizResp"].get<std::vector<std::string>>();
    }
    // Parses what follows the first underscore, so "2_7.00" gives 7.0. Without an underscore, npos
    // + 1 wraps to 0 and the whole entry is parsed.
    static double Gold(const std::string& entry) { return std::stod(entry.substr(entry.find('_') + 1)); }
};
SERVICE_ON_BOTH_STORES(EconomyTest);

TEST_P(EconomyTest, GoldPerTripleFallsAsTheBalanceGrows) {
    std::string uuid = Register();
    EXPECT_EQ(Listing(uuid)["otherInfo"], "0.50");
    // 12 triples, each at the rate the ones before it left (0.50, 0.49, 0.48, ... = 5.50), and
    // the level bonus at 5.50 (0.17); at 5.67 a triple is worth 0.50 * 2^(-5.67/20) = 0.41.
    Reply report = Post("/inter/shelves/level/report", With(Common(uuid), {{"req-val", 12}}));
    EXPECT_EQ(report.Body["bizResp"]["bal"], "5.67");
    EXPECT_EQ(report.Body["bizResp"]["otherInfo"], "0.41");
    EXPECT_EQ(report.Body["bizResp"]["allGates"], "1");

    double previous = 0.41;
    std::string announced;
    // Fifteen reports of 40 triples, after the one above, make the 16 levels expected below.
    // Neighbouring rates may be equal because answers carry two decimals, hence LE and not LT.
    for (int level = 0; level < 15; ++level) {
        Reply next = Post("/inter/shelves/level/report", With(Common(uuid), {{"req-val", 40}}));
        announced = next.Body["bizResp"]["otherInfo"];
        double rate = std::stod(announced);
        EXPECT_LE(rate, previous);
        previous = rate;
    }
    EXPECT_LT(previous, 0.10);
    EXPECT_GE(previous, 0.01);  // never below the floor
    Json listing = Listing(uuid);
    EXPECT_EQ(listing["otherInfo"], announced);  // both answers announce the same rate
    EXPECT_EQ(listing["compGate"], 16);
}

TEST_P(EconomyTest, ReportedTriplesAreCappedPerReport) {
    // With the halving off and no level bonus, gold is simply triples times 0.50, so the cap of 10
    // shows directly as 5.00.
    options.Economy.GoldHalvingBalance = 0;
    options.Economy.LevelPassBonus = 0;
    options.Economy.MaxTriplesPerReport = 10;
    RestartService();
    std::string uuid = Register();
    // Two billion still fits a 32-bit int, so the cap is what limits this report, not an overflow
    // on the way.
    EXPECT_EQ(PassLevel(uuid, 2'000'000'000), "5.00");
    EXPECT_EQ(Listing(uuid)["mkCount"], "10");
}

TEST_P(EconomyTest, SpecialRewardAddsTheOfferAndTheReportedTriples) {
    options.Economy.GoldHalvingBalance = 0;
    RestartService();
    std::string uuid = Register();
    Reply offer = Post("/inter/shelves/encourage/sshow", Common(uuid));
    EXPECT_EQ(offer.Body["bizResp"]["amt"], "5.00");  // worth ten triples
    Reply claim =
        Post("/inter/shelves/encourage/sdraw", With(Common(uuid), {{"req-val", 2}, {"der-type", 0}}));
    // amt repeats the offer alone, while bal also holds the two reported triples: 5.00 + 2 * 0.50
    // = 6.00.
    EXPECT_EQ(claim.Body["bizResp"]["amt"], "5.00");
    EXPECT_EQ(claim.Body["bizResp"]["bal"], "6.00");
    Json today = Listing(uuid);
    EXPECT_EQ(today["drawNums"], 0);
    EXPECT_EQ(today["mkCount"], "2");
    EXPECT_EQ(today["mkShow"], "6.00");
}

TEST_P(EconomyTest, OffersAreRationedPerDayAndTheDailyFiguresStartAgain) {
    options.Economy.SpecialRewardsPerDay = 2;
    RestartService();
    // Starting exactly at midnight keeps every request before the jump in one UTC day, and adding
    // 86400 lands on the first second of the next.
    now = 1'700'006'400;  // 00:00 UTC
    std::string uuid = Register();
    PassLevel(uuid, 3);
    // Each call sends a new request and may use up one of the day's offers, so the order of the
    // expectations below matters.
    auto offer = [&] { return Post("/inter/shelves/encourage/sshow", Common(uuid)).Body["bizResp"]["amt"]; };
    EXPECT_NE(offer(), "0.00");
    EXPECT_NE(offer(), "0.00");
    EXPECT_EQ(offer(), "0.00");
    EXPECT_EQ(Listing(uuid)["drawNums"], 1);

    now += 86400;
    EXPECT_NE(offer(), "0.00");
    Json nextDay = Listing(uuid);
    // The day's figures are back at zero although an offer was just made, while the count of
    // passed levels carries over.
    EXPECT_EQ(nextDay["drawNums"], 0);
    EXPECT_EQ(nextDay["mkShow"], "0.00");
    EXPECT_EQ(nextDay["compGate"], 1);
}

TEST_P(EconomyTest, ClearStartsTheAccountOver) {
    std::string uuid = Register();
    PassLevel(uuid, 20);
    // This offer is left unclaimed on purpose: the claim at the end must fail because the clear
    // removed it.
    Post("/inter/shelves/encourage/sshow", Common(uuid));
    EXPECT_EQ(Post("/inter/app/data/clear", With(Common(uuid), {{"req-ara", "x"}})).Code(), "SUC-CODE");
    EXPECT_EQ(Balance(uuid), "0.00");
    EXPECT_EQ(Listing(uuid)["compGate"], 0);
    ExpectRefusal(
        Post("/inter/shelves/encourage/sdraw", With(Common(uuid), {{"req-val", 0}, {"der-type", 0}})),
        "ERR-CLAIM");
}

TEST_P(EconomyTest, RegistrationKeepsOneAccountPerInstall) {
    std::string first = Register("device-1", "group-01");
    PassLevel(first, 5);
    EXPECT_EQ(Register("device-1", "group-01"), first);  // a repeated registration
    EXPECT_NE(Register("device-1", "group-02"), first);  // a new install on the same device
    EXPECT_NE(Register("device-2", "group-01"), first);
}

TEST_P(EconomyTest, WinnerLinesChangeFromAnswerToAnswerAndShowRealPayouts) {
    options.Economy.WithdrawThreshold = 1.0;
    options.Economy.GoldHalvingBalance = 0;
    options.Economy.LevelPassBonus = 0;
    options.Economy.Payouts = service::PayoutRules::Off();  // paid at once: only paid ones are winners
    RestartService();
    std::string uuid = Register();
    auto first = List("/inter/shelves/pop/list", uuid);
    auto second = List("/inter/shelves/pop/list", uuid);
    EXPECT_NE(first, second);
    // No payout has been made yet, so every line must lie within the configured range.
    for (const auto& line : first) {
        EXPECT_GE(Gold(line), options.Economy.WinnerGoldMin) << line;
        EXPECT_LE(Gold(line), options.Economy.WinnerGoldMax) << line;
    }

    PassLevel(uuid, 7);
    PassLevel(uuid, 7);  // 7.00 after two levels
    // 14 triples at 0.50 give the 7.00 paid out here; the later search for that line means nothing
    // if the withdrawal fails, hence ASSERT.
    ASSERT_EQ(Post("/inter/shelves/encourage/mkaction",
                   With(Common(uuid), {{"req-val", 3}, {"channel", 0}, {"email", "ana@example.org"}}))
                  .Code(),
              "SUC-CODE");
    auto after = List("/inter/shelves/pop/list", uuid);
    EXPECT_NE(std::find(after.begin(), after.end(), "2_7.00"), after.end());
    now += 25 * 3600;  // older than a day: no longer news
    auto later = List("/inter/shelves/pop/list", uuid);
    EXPECT_EQ(std::find(later.begin(), later.end(), "2_7.00"), later.end());
}

TEST_P(EconomyTest, RankingIsOrderedByGoldAndMovesWithTime) {
    // A floor equal to the starting rate keeps each triple at 40 however large the balance grows,
    // so 3 * 500 triples give 60000 before bonuses.
    options.Economy.GoldPerTripleStart = 40;
    options.Economy.GoldPerTripleMin = 40;
    RestartService();
    std::string uuid = Register();
    auto before = List("/inter/shelves/rod/topn", uuid);
    ASSERT_EQ(before.size(), 20u);
    // With > as the order, equal neighbours still count as sorted.
    EXPECT_TRUE(std::is_sorted(before.begin(), before.end(),
                               [](const auto& a, const auto& b) { return Gold(a) > Gold(b); }));

    for (int i = 0; i < 3; ++i) {
        now += 600;            // time enough to clear 500 triples
        PassLevel(uuid, 500);  // 60000 gold and more: far ahead of every rival
    }
    auto withPlayer = List("/inter/shelves/rod/topn", uuid);
    EXPECT_EQ(withPlayer.front().substr(0, 2), "3_");
    EXPECT_GE(Gold(withPlayer.front()), 60000.0);

    now += 72 * 3600;
    auto later = List("/inter/shelves/rod/topn", uuid);
    EXPECT_EQ(later.front(), withPlayer.front());  // real figures stand still
    // The player's entry is left out, so the difference must come from the rivals. Parentheses
    // build a vector from the range; braces would make one holding two iterators.
    EXPECT_NE(std::vector(later.begin() + 1, later.end()),
              std::vector(withPlayer.begin() + 1, withPlayer.end()));
    EXPECT_TRUE(std::is_sorted(later.begin(), later.end(),
                               [](const auto& a, const auto& b) { return Gold(a) > Gold(b); }));
}

}  // namespace
}  // namespace servicetest
