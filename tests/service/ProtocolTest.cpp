// Every endpoint's answer over real loopback HTTP: the envelope, the payload's members in order
// and their JSON types, under both path prefixes.
#include "tests/service/ServiceFixture.h"

#include <regex>

namespace servicetest {
namespace {

enum class Kind { Int, Text, Decimal, TextList };

std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

bool IsDecimal(const std::string& text) {
    return std::regex_match(text, std::regex(R"(\d+\.\d{2})"));
}

void ExpectKind(const Json& value, Kind kind, const std::string& where) {
    switch (kind) {
    case Kind::Int:
        EXPECT_TRUE(value.is_number_integer()) << where << ": " << value;
        break;
    case Kind::Text:
        EXPECT_TRUE(value.is_string()) << where << ": " << value;
        break;
    case Kind::Decimal:
        ASSERT_TRUE(value.is_string()) << where << ": " << value;
        EXPECT_TRUE(IsDecimal(value.get<std::string>())) << where << ": " << value;
        break;
    case Kind::TextList:
        EXPECT_TRUE(value.is_array()) << where << ": " << value;
        break;
    }
}

void ExpectSuccessEnvelope(const Reply& reply) {
    EXPECT_EQ(reply.Status, 200);
    ASSERT_TRUE(reply.Body.is_object()) << reply.Raw;
    EXPECT_EQ(Keys(reply.Body), (std::vector<std::string>{"bizMsg", "bizCode", "Time", "bizResp"}))
        << reply.Raw;
    EXPECT_EQ(reply.Body["bizMsg"], "");
    EXPECT_EQ(reply.Body["bizCode"], "SUC-CODE");
    EXPECT_TRUE(reply.Body["Time"].is_number_integer());
}

class ProtocolTest : public StoreFixture {};
SERVICE_ON_BOTH_STORES(ProtocolTest);

TEST_P(ProtocolTest, RecordPayloadsCarryTheirMembersInOrderWithTheirTypes) {
    std::string uuid = Register();
    ASSERT_FALSE(uuid.empty());
    struct Case {
        const char* Endpoint;
        Json Extra;
        std::vector<std::pair<std::string, Kind>> Members;
    };
    const Case cases[] = {
        {"/inter/shelves/encourage/listing",
         Json::object(),
         {{"drawNums", Kind::Int},
          {"mkCount", Kind::Text},
          {"mkShow", Kind::Decimal},
          {"otherInfo", Kind::Decimal},
          {"compGate", Kind::Int}}},
        {"/inter/shelves/level/report",
         {{"req-val", 4}},
         {{"bal", Kind::Decimal}, {"otherInfo", Kind::Decimal}, {"allGates", Kind::Text}}},
        {"/inter/shelves/hc/claim", {{"req-val", 2}}, {{"amt", Kind::Decimal}, {"bal", Kind::Decimal}}},
        {"/inter/shelves/encourage/sshow", Json::object(), {{"amt", Kind::Decimal}}},
        {"/inter/shelves/encourage/sdraw",
         {{"req-val", 1}, {"der-type", 0}},
         {{"amt", Kind::Decimal}, {"bal", Kind::Decimal}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Endpoint);
        Reply reply = Post(c.Endpoint, With(Common(uuid), c.Extra));
        ExpectSuccessEnvelope(reply);
        const Json& payload = reply.Body["bizResp"];
        ASSERT_TRUE(payload.is_object()) << reply.Raw;
        std::vector<std::string> expected;
        for (const auto& [key, kind] : c.Members) {
            expected.push_back(key);
            ExpectKind(payload[key], kind, key);
        }
        EXPECT_EQ(Keys(payload), expected);
    }
}

TEST_P(ProtocolTest, RegistrationGivesAnIdentityThatSurvivesTheUnderscoreRule) {
    Reply reply = Post("/inter/app/reg/data", Common("device_with_underscores"));
    ExpectSuccessEnvelope(reply);
    ASSERT_EQ(Keys(reply.Body["bizResp"]), std::vector<std::string>{"squUuid"});
    std::string uuid = reply.Body["bizResp"]["squUuid"];
    // The game rewrites every "_" of a request as "-", so the identity must hold none.
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{32}"))) << uuid;
    // The identity is at once good for the other endpoints.
    ExpectSuccessEnvelope(Post("/inter/shelves/encourage/listing", Common(uuid)));
}

TEST_P(ProtocolTest, TextAnswersOfClearAndWithdrawal) {
    options.Economy.WithdrawThreshold = 1.0;
    RestartService();
    std::string uuid = Register();
    Reply cleared = Post("/inter/app/data/clear", With(Common(uuid), {{"req-ara", "region-x"}}));
    ExpectSuccessEnvelope(cleared);
    EXPECT_EQ(cleared.Body["bizResp"], "0");

    PassLevel(uuid, 10);
    Reply paid = Post("/inter/shelves/encourage/mkaction", With(Common(uuid), {{"req-val", 3},
                                                                               {"channel", 1},
                                                                               {"name", "Ana Lima"},
                                                                               {"email", nullptr},
                                                                               {"phoneNumber", "912345678"},
                                                                               {"otherInfo", nullptr}}));
    ExpectSuccessEnvelope(paid);
    EXPECT_EQ(paid.Body["bizResp"], "0");
}

TEST_P(ProtocolTest, ListAnswersHoldUnderscoreJoinedEntries) {
    std::string uuid = Register();
    for (const char* endpoint : {"/inter/shelves/pop/list", "/inter/shelves/rod/topn"}) {
        SCOPED_TRACE(endpoint);
        Reply reply = Post(endpoint, Common(uuid));
        ExpectSuccessEnvelope(reply);
        const Json& list = reply.Body["bizResp"];
        ASSERT_TRUE(list.is_array());
        EXPECT_EQ(list.size(), 20u);
        for (const Json& entry : list) {
            ASSERT_TRUE(entry.is_string());
            // Count or level first (a whole number), then a gold amount.
            EXPECT_TRUE(std::regex_match(entry.get<std::string>(), std::regex(R"(\d+_\d+\.\d{2})"))) << entry;
        }
    }
}

TEST_P(ProtocolTest, ConfigurationIsTheWholeAnswerWithTheGameDefaults) {
    std::string uuid = Register();
    Reply reply = Post("/inter/app/self/data", With(Common(uuid), {{"req-ara", nullptr}}));
    EXPECT_EQ(reply.Status, 200);
    Json expected = Json::parse(R"({"InitCoin":50,"DaoJuConsumeCoinCount":100,"AddHeZiConsumeCoinCount":500,
        "ReviveConsumeCoinCount":100,"SpecialRewardCoinCount":5,"LuckBoxCoinCount":3,"LuckBoxTimeInterval":120,
        "FPOP1":5,"FPOP2":3,"FV":5,"R1":7,"R2":4,"RA1":"1","VCount":10,"CoinGetCount":10,"VInterval":5})");
    // Same members, same order, same values and types.
    EXPECT_EQ(reply.Body, expected) << reply.Raw;
    EXPECT_EQ(Keys(reply.Body), Keys(expected));
}

TEST_P(ProtocolTest, ConfigurationFollowsTheEconomySettings) {
    options.Economy.Config.FPOP1 = -1;
    options.Economy.Config.RA1 = "beta";
    RestartService();
    Reply reply = Post("/inter/app/self/data", With(Common(Register()), {{"req-ara", "r"}}));
    EXPECT_EQ(reply.Body["FPOP1"], -1);
    EXPECT_EQ(reply.Body["RA1"], "beta");
    EXPECT_EQ(reply.Body["VCount"], 10);
}

TEST_P(ProtocolTest, BothPrefixesServeTheSameAccounts) {
    std::string uuid = Register();
    PassLevel(uuid, 3);
    std::string viaAndroid =
        Post("/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", 0}}), GameHeaders(), "/goods")
            .Body["bizResp"]["bal"];
    Reply viaIos =
        Post("/inter/shelves/hc/claim", With(Common(uuid), {{"req-val", 0}}), GameHeaders(), "/igoods/pro");
    ExpectSuccessEnvelope(viaIos);
    EXPECT_EQ(viaIos.Body["bizResp"]["bal"], viaAndroid);
    EXPECT_NE(viaAndroid, "0.00");

    for (const char* path : {"/inter/app/reg/data", "/igoods/inter/app/reg/data", "/goods/inter/app/reg/dat",
                             "/goods/pro/inter/app/reg/data", "/goodsinter/app/reg/data", "/"}) {
        SCOPED_TRACE(path);
        Reply reply = PostRaw(path, Common("d").dump());
        EXPECT_EQ(reply.Status, 404);
        EXPECT_EQ(reply.Code(), "ERR-PATH");
    }
}

TEST_P(ProtocolTest, OtherVerbsAreRefusedWithMethodNotAllowed) {
    auto result = client->Get("/goods/inter/app/reg/data", GameHeaders());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 405);
    EXPECT_EQ(Json::parse(result->body)["bizCode"], "ERR-METHOD");
    result = client->Get("/goods/nothing-here");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404);
}

}  // namespace
}  // namespace servicetest
