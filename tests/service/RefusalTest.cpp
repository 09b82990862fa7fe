// What the service refuses: unknown players, bad or foreign sign headers, malformed members,
// claims without an offer, withdrawals it cannot pay, and bodies that are not requests at all.
#include "tests/service/ServiceFixture.h"

#include <string>

namespace servicetest {
namespace {

class RefusalTest : public StoreFixture {};
SERVICE_ON_BOTH_STORES(RefusalTest);

constexpr char WithNul[] = "{\"ver-code\":\"1\0\",\"squ-uuid\":\"x\"}";

TEST_P(RefusalTest, IdentityAndSignHeaders) {
    std::string uuid = Register("device-1", "group-01");
    std::string other = Register("device-2", "group-02");
    const std::string listing = "/inter/shelves/encourage/listing";
    struct Case {
        const char* Name;
        httplib::Headers Headers;
        Json Body;
        const char* Code;
    };
    const Case cases[] = {
        {"unknown player", GameHeaders(), Common("not-a-player"), "ERR-USER"},
        {"device code instead of identity", GameHeaders(), Common("device-1"), "ERR-USER"},
        {"no sign-code", {{"sign-count", "group-01"}}, Common(uuid), "ERR-SIGN"},
        {"no sign-count", {{"sign-code", "m"}}, Common(uuid), "ERR-SIGN"},
        {"empty sign-code", {{"sign-code", ""}, {"sign-count", "group-01"}}, Common(uuid), "ERR-SIGN"},
        {"sign-code with a space",
         {{"sign-code", "a b"}, {"sign-count", "group-01"}},
         Common(uuid),
         "ERR-SIGN"},
        {"overlong sign-count",
         {{"sign-code", "m"}, {"sign-count", std::string(129, 'g')}},
         Common(uuid),
         "ERR-SIGN"},
        {"two different sign-counts",
         {{"sign-code", "m"}, {"sign-count", "group-01"}, {"sign-count", "group-02"}},
         Common(uuid),
         "ERR-SIGN"},
        {"another install's sign-count", GameHeaders("group-02"), Common(uuid), "ERR-SIGN"},
        {"the other player's own identity with my sign-count", GameHeaders("group-01"), Common(other),
         "ERR-SIGN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefusal(Post(listing, c.Body, c.Headers), c.Code);
    }
    // Registration itself needs well-formed headers too.
    ExpectRefusal(Post("/inter/app/reg/data", Common("device-3"), {{"sign-code", "m"}}), "ERR-SIGN");
}

TEST_P(RefusalTest, MalformedMembers) {
    std::string uuid = Register();
    struct Case {
        const char* Name;
        const char* Endpoint;
        Json Body;
    };
    const std::string big(300, 'x');
    const Case cases[] = {
        {"no ver-code", "/inter/shelves/rod/topn", Json{{"squ-uuid", uuid}}},
        {"numeric ver-code", "/inter/shelves/rod/topn", Json{{"ver-code", 100}, {"squ-uuid", uuid}}},
        {"no squ-uuid", "/inter/shelves/rod/topn", Json{{"ver-code", "100"}}},
        {"null squ-uuid", "/inter/shelves/rod/topn", Json{{"ver-code", "100"}, {"squ-uuid", nullptr}}},
        {"keys with underscores", "/inter/shelves/rod/topn", Json{{"ver_code", "100"}, {"squ_uuid", uuid}}},
        {"req-val as text", "/inter/shelves/level/report", With(Common(uuid), {{"req-val", "5"}})},
        {"req-val as fraction", "/inter/shelves/level/report", With(Common(uuid), {{"req-val", 5.5}})},
        {"req-val as bool", "/inter/shelves/level/report", With(Common(uuid), {{"req-val", true}})},
        {"req-val null", "/inter/shelves/level/report", With(Common(uuid), {{"req-val", nullptr}})},
        {"req-val negative", "/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", -1}})},
        {"req-val beyond 32 bits", "/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", 1LL << 40}})},
        {"req-val missing", "/inter/shelves/encourage/sdraw", With(Common(uuid), {{"der-type", 0}})},
        {"der-type unknown", "/inter/shelves/encourage/sdraw",
         With(Common(uuid), {{"req-val", 0}, {"der-type", 2}})},
        {"req-ara not text", "/inter/app/self/data", With(Common(uuid), {{"req-ara", 7}})},
        {"channel out of range", "/inter/shelves/encourage/mkaction",
         With(Common(uuid), {{"req-val", 3}, {"channel", 9}, {"email", "a@b.cc"}})},
        {"level 0 in a withdrawal", "/inter/shelves/encourage/mkaction",
         With(Common(uuid), {{"req-val", 0}, {"channel", 0}, {"email", "a@b.cc"}})},
        {"name too long", "/inter/shelves/encourage/mkaction",
         With(Common(uuid), {{"req-val", 3}, {"channel", 0}, {"email", "a@b.cc"}, {"name", big}})},
        {"e-mail as a list", "/inter/shelves/encourage/mkaction",
         With(Common(uuid), {{"req-val", 3}, {"channel", 0}, {"email", Json::array({"a"})}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectRefusal(Post(c.Endpoint, c.Body), "ERR-PARAM");
    }
}

TEST_P(RefusalTest, SpecialRewardIsClaimedOnceAndOnlyWhileOnOffer) {
    std::string uuid = Register();
    const std::string claim = "/inter/shelves/encourage/sdraw";
    auto claimBody = With(Common(uuid), {{"req-val", 0}, {"der-type", 0}});
    ExpectRefusal(Post(claim, claimBody), "ERR-CLAIM");  // nothing offered yet

    Reply offer = Post("/inter/shelves/encourage/sshow", Common(uuid));
    ASSERT_NE(offer.Body["bizResp"]["amt"], "0.00");
    EXPECT_EQ(Post(claim, claimBody).Code(), "SUC-CODE");
    ExpectRefusal(Post(claim, claimBody), "ERR-CLAIM");  // the same offer again

    Post("/inter/shelves/encourage/sshow", Common(uuid));
    now += options.Economy.SpecialRewardOfferSeconds + 1;
    ExpectRefusal(Post(claim, claimBody), "ERR-CLAIM");  // lapsed
}

TEST_P(RefusalTest, RefusedClaimStillCreditsTheTriplesItReports) {
    options.Economy.GoldHalvingBalance = 0;  // a flat 0.50 per triple keeps the sums exact
    RestartService();
    std::string uuid = Register();
    Reply refused =
        Post("/inter/shelves/encourage/sdraw", With(Common(uuid), {{"req-val", 4}, {"der-type", 0}}));
    ExpectRefusal(refused, "ERR-CLAIM");
    // The game has moved its report mark already; these four triples are reported nowhere else.
    EXPECT_EQ(Balance(uuid), "2.00");
}

TEST_P(RefusalTest, WithdrawalNeedsTheThresholdAndAWayToPay) {
    options.Economy.WithdrawThreshold = 5.0;
    options.Economy.GoldHalvingBalance = 0;
    RestartService();
    std::string uuid = Register();
    const std::string withdraw = "/inter/shelves/encourage/mkaction";
    Json payee = With(Common(uuid), {{"req-val", 3},
                                     {"channel", 0},
                                     {"name", nullptr},
                                     {"email", "ana@example.org"},
                                     {"phoneNumber", nullptr},
                                     {"otherInfo", nullptr}});
    ExpectRefusal(Post(withdraw, payee), "ERR-GOLD");  // balance 0

    PassLevel(uuid, 9);  // 4.50 plus the level bonus 0.20
    Reply below = Post(withdraw, payee);
    ExpectRefusal(below, "ERR-GOLD");
    EXPECT_NE(below.Body["bizMsg"].get<std::string>().find("4.70"), std::string::npos) << below.Raw;
    EXPECT_EQ(Balance(uuid), "4.70");  // a refusal takes nothing

    PassLevel(uuid, 1);
    Json nobody = With(payee, {{"email", ""}, {"phoneNumber", nullptr}, {"otherInfo", ""}});
    ExpectRefusal(Post(withdraw, nobody), "ERR-PAYEE");
    EXPECT_EQ(Post(withdraw, payee).Code(), "SUC-CODE");
    EXPECT_EQ(Balance(uuid), "0.00");
    ExpectRefusal(Post(withdraw, payee), "ERR-GOLD");  // nothing left to pay twice
}

TEST_P(RefusalTest, GarbageBodiesGetACleanRefusal) {
    std::string uuid = Register();
    std::string nested(4000, '[');
    nested += std::string(4000, ']');
    struct Case {
        const char* Name;
        std::string Body;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not JSON", "hello service"},
        {"truncated", R"({"ver-code":"100","squ-uuid":)"},
        {"an array", R"(["ver-code","100"])"},
        {"a string", R"("ver-code")"},
        {"a number", "42"},
        {"null", "null"},
        {"deep nesting", nested},
        {"bad UTF-8", std::string("{\"ver-code\":\"\xff\xfe\",\"squ-uuid\":\"") + uuid + "\"}"},
        {"NUL bytes", std::string(WithNul, sizeof WithNul - 1)},
        // A whole request and more after a NUL: the JSON reader stops at the NUL, the service must not.
        {"bytes after a NUL",
         With(Common(uuid), {{"req-val", 1}}).dump() + std::string(1, '\0') + "{\"x\":500}"},
        {"trailing junk", Common(uuid).dump() + "}}"},
        {"identity with control bytes", R"({"ver-code":"100","squ-uuid":"ab\u0001cd"})"},
    };
    for (const char* endpoint :
         {"/inter/app/reg/data", "/inter/shelves/level/report", "/inter/shelves/encourage/mkaction"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(endpoint) + ": " + c.Name);
            ExpectRefusal(PostRaw(std::string("/goods") + endpoint, c.Body), "ERR-PARAM");
        }
    }
    // Still answering, and nothing was stored for the player.
    EXPECT_EQ(Balance(uuid), "0.00");
}

TEST_P(RefusalTest, BodiesOverTheLimitAreRejectedBeforeTheyAreRead) {
    std::string uuid = Register();
    std::string padding(options.MaxBodyBytes, ' ');
    Reply huge =
        PostRaw("/goods/inter/shelves/level/report", With(Common(uuid), {{"req-val", 1}}).dump() + padding);
    EXPECT_EQ(huge.Status, 413);
    EXPECT_EQ(huge.Code(), "ERR-SIZE") << huge.Raw;
    // A body just within the limit is read as usual.
    std::string fits = With(Common(uuid), {{"req-val", 1}}).dump();
    fits += std::string(options.MaxBodyBytes - fits.size(), ' ');
    EXPECT_EQ(PostRaw("/goods/inter/shelves/level/report", fits).Code(), "SUC-CODE");
}

}  // namespace
}  // namespace servicetest
