// Gold withdrawal through the automation port against the embedded service, as a player does
// it: the payee entry's rules at their exact lengths, each country's channels, the other
// method, a refused and an accepted withdrawal with a kill right after, a double tap, the
// tutorial's way in, and nothing the player typed in any log line of the game or the service.
#include "WithdrawalSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace play;
using namespace withdrawal;

const std::string Entry = L + "UserInfoPanel/main/";
const std::string Other = L + "ChannelInfoPanel/main/";
const std::string Sure = L + "UserInfoSurePanel/main/";
const std::string InfoBtn = L + "MainPanel/Top/Side/InfoBtn";
const std::string WithdrawBtn = L + "MainPanel/Top/Gold/GoldGetBtn";

// What the tests type; none of it may reach a log.
const std::string Name = "Zelda Quux", Number = "98761234", Email = "zq@q.e", Details = "Quuxbank 4455";

void ExpectNothingTypedIn(const fs::path& log) {
    const std::string text = ReadAll(log);
    ASSERT_FALSE(text.empty());
    EXPECT_GT(Count(text, "shelfmatch-service: POST"), 0) << "the service's request lines are in it";
    for (const std::string& typed : {Name, Number, Email, Details, std::string("Quux")})
        EXPECT_EQ(text.find(typed), std::string::npos) << "\"" << typed << "\" reached the log";
}

TEST(Withdrawal, ThePayeeEntryChecksEachFieldAtItsExactLength) {
    const auto dir = TempDir("payee");
    NewPlayer(dir / "data", [](nlohmann::json&) {});
    const fs::path log = dir / "game.log";
    {
        auto game = StartLogged(dir / "data", log, {"--country", "US"});
        ASSERT_TRUE(game->Ready());
        Settle(*game);
        ASSERT_TRUE(Tap(*game, InfoBtn));
        ASSERT_TRUE(IsOpen(*game, "UserInfoPanel")) << "no payee yet: the entry";
        // US, the first channel: paid by e-mail, no name needed.
        EXPECT_TRUE(Shown(*game, Entry + "InputName"));
        EXPECT_TRUE(Shown(*game, Entry + "InputEmail"));
        EXPECT_FALSE(Shown(*game, Entry + "NumberRow/InputNumber"));
        Tap(*game, Entry + "GetBtn");
        EXPECT_EQ(TipsThenClear(*game), std::vector<int>{106});
        Type(*game, Entry + "InputEmail", "zq@q.");  // five characters
        Tap(*game, Entry + "GetBtn");
        EXPECT_EQ(TipsThenClear(*game), std::vector<int>{106});
        Type(*game, Entry + "InputEmail", "e");  // six (the tap on the button ended the edit)
        Tap(*game, Entry + "GetBtn");
        EXPECT_TRUE(TipsThenClear(*game).empty());
        EXPECT_TRUE(IsOpen(*game, "UserInfoSurePanel"));
        EXPECT_FALSE(IsOpen(*game, "UserInfoPanel"));

        // Edit: the third channel pays to a phone and needs a name.
        ASSERT_TRUE(Tap(*game, Sure + "ReEnterBtn"));
        ASSERT_TRUE(IsOpen(*game, "UserInfoPanel"));
        ASSERT_TRUE(Tap(*game, Entry + "Toggles/Toggle3"));
        EXPECT_FALSE(Shown(*game, Entry + "InputEmail"));
        EXPECT_TRUE(Shown(*game, Entry + "NumberRow/InputNumber"));
        EXPECT_TRUE(Shown(*game, Entry + "NumberRow/InputAreaNumber"));
        Type(*game, Entry + "InputName", "Z");  // one character
        Type(*game, Entry + "NumberRow/InputNumber", "12345");
        Tap(*game, Entry + "GetBtn");
        EXPECT_EQ(TipsThenClear(*game), std::vector<int>{95});
        Type(*game, Entry + "InputName", "elda Quux");
        Tap(*game, Entry + "NumberRow/InputNumber");
        for (int i = 0; i < 5; ++i)
            game->Send("type x");  // a number field takes digits only: still 12345
        Tap(*game, Entry + "GetBtn");
        EXPECT_TRUE(TipsThenClear(*game).empty());
        EXPECT_TRUE(IsOpen(*game, "UserInfoSurePanel"));
        game->Send("quit");
        EXPECT_EQ(game->Wait(), 0);
    }
    auto payee = StoredRecord(dir / "data")["UserInfo"];
    EXPECT_EQ(payee["Name"], Name);
    EXPECT_EQ(payee["Number"], "12345");
    EXPECT_EQ(payee["Email"], Email) << "the hidden field is kept as it stands";
    EXPECT_EQ(payee["GetType"], 2);

    // The number at its limit: four digits are refused, five pass (a second channel of GB).
    EditRecord(dir / "data", [](nlohmann::json& r) { r.erase("UserInfo"); });
    {
        auto game = StartLogged(dir / "data", log, {"--country", "GB"});
        Settle(*game);
        ASSERT_TRUE(Tap(*game, InfoBtn));
        ASSERT_TRUE(Tap(*game, Entry + "Toggles/Toggle2"));
        Type(*game, Entry + "NumberRow/InputNumber", "9876");
        Tap(*game, Entry + "GetBtn");
        EXPECT_EQ(TipsThenClear(*game), std::vector<int>{96}) << "GB needs no name: the number is checked";
        Type(*game, Entry + "NumberRow/InputNumber", "1234");  // typed at the end: 98761234
        Tap(*game, Entry + "GetBtn");
        EXPECT_TRUE(TipsThenClear(*game).empty());
        EXPECT_TRUE(IsOpen(*game, "UserInfoSurePanel"));
        game->Send("quit");
        game->Wait();
    }
    EXPECT_EQ(StoredRecord(dir / "data")["UserInfo"]["Number"], Number);
    ExpectNothingTypedIn(log);
}

TEST(Withdrawal, EachCountryShowsItsOwnChannels) {
    const auto dir = TempDir("channels");
    NewPlayer(dir / "data", [](nlohmann::json&) {});
    struct Case {
        const char* Country;
        int Channels;
    };
    for (const Case c : {Case{"US", 3}, Case{"GB", 2}, Case{"IN", 1}}) {
        SCOPED_TRACE(c.Country);
        GameProcess game(dir / "data", {"--country", c.Country});
        ASSERT_TRUE(game.Ready());
        Settle(game);
        ASSERT_TRUE(Tap(game, InfoBtn));
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(Shown(game, Entry + "Toggles/Toggle" + std::to_string(i)), i <= c.Channels) << i;
        if (c.Channels == 3) {
            // The third is chosen: it alone is on, and its fields show.
            ASSERT_TRUE(Tap(game, Entry + "Toggles/Toggle3"));
            EXPECT_TRUE(Shown(game, Entry + "Toggles/Toggle3/Check"));
            EXPECT_FALSE(Shown(game, Entry + "Toggles/Toggle1/Check"));
            EXPECT_TRUE(Shown(game, Entry + "NumberRow/InputNumber"));
        }
        game.Send("quit");
        game.Wait();
    }
}

TEST(Withdrawal, OtherMethodDetailsAreKeptAtOnceAndAnEntryLaterDropsThem) {
    const auto dir = TempDir("other");
    NewPlayer(dir / "data", [](nlohmann::json&) {});
    const fs::path log = dir / "game.log";
    {
        auto game = StartLogged(dir / "data", log, {"--country", "IN"});
        Settle(*game);
        ASSERT_TRUE(Tap(*game, InfoBtn));
        ASSERT_TRUE(Tap(*game, Entry + "ChannelInfoBtn"));
        ASSERT_TRUE(IsOpen(*game, "ChannelInfoPanel"));
        Type(*game, Other + "InputInfo", "Quux");  // four characters
        Tap(*game, Other + "GetBtn");
        EXPECT_EQ(TipsThenClear(*game), std::vector<int>{120});
        Type(*game, Other + "InputInfo", "bank 4455");
        Tap(*game, Other + "GetBtn");
        EXPECT_TRUE(TipsThenClear(*game).empty());
        EXPECT_TRUE(IsOpen(*game, "UserInfoSurePanel"));
        EXPECT_FALSE(IsOpen(*game, "UserInfoPanel")) << "the entry under it went at once";
        game->Kill();  // right after: nothing else saved the record since
    }
    auto payee = StoredRecord(dir / "data")["UserInfo"];
    EXPECT_EQ(payee["OtherInfo"], "Quuxbank 4455");
    EXPECT_EQ(payee["Name"], "");
    EXPECT_EQ(payee["GetType"], 0);
    {
        auto game = StartLogged(dir / "data", log, {"--country", "IN"});
        Settle(*game);
        ASSERT_TRUE(Tap(*game, InfoBtn));
        ASSERT_TRUE(IsOpen(*game, "UserInfoSurePanel")) << "a payee is stored: its confirmation";
        ASSERT_TRUE(Tap(*game, Sure + "ReEnterBtn"));
        Type(*game, Entry + "NumberRow/InputNumber", Number);
        Tap(*game, Entry + "GetBtn");
        EXPECT_TRUE(IsOpen(*game, "UserInfoSurePanel"));
        game->Kill();  // the entry was kept at once too
    }
    payee = StoredRecord(dir / "data")["UserInfo"];
    EXPECT_EQ(payee["Number"], Number);
    EXPECT_EQ(payee["OtherInfo"], "") << "a payee saved through the entry drops the earlier details";
    ExpectNothingTypedIn(log);
}

// A stored payee for the US phone channel, gold on the device.
void PayeeAndGold(nlohmann::json& r, float gold) {
    r["Gold"] = gold;
    r["UserInfo"] = {{"Name", Name}, {"Number", Number}, {"Email", ""}, {"OtherInfo", ""}, {"GetType", 1}};
}

TEST(Withdrawal, ARefusedWithdrawalPopsTipTwoAndKeepsTheGold) {
    const auto dir = TempDir("refused");
    NewPlayer(dir / "data", [](nlohmann::json& r) { PayeeAndGold(r, 50); });
    // The service holds less than its threshold for this player (nothing at all).
    GameProcess game(dir / "data", {"--country", "US"});
    Settle(game);
    ASSERT_TRUE(Tap(game, WithdrawBtn));
    ASSERT_TRUE(IsOpen(game, "GoldGetPanel"));
    ASSERT_TRUE(Tap(game, L + "GoldGetPanel/main/GoldGetBtn"));
    EXPECT_FALSE(IsOpen(game, "GoldGetPanel")) << "it closes once used";
    Settle(game);
    game.Send("frames 2");
    EXPECT_EQ(PopTipIds(game), std::vector<int>{2});
    EXPECT_FLOAT_EQ(Player(game)["Gold"].get<float>(), 50);
    EXPECT_FALSE(IsOpen(game, "GoldGetSuccessPanel"));
    game.Send("quit");
    game.Wait();
    EXPECT_FLOAT_EQ(StoredRecord(dir / "data")["Gold"].get<float>(), 50);
}

TEST(Withdrawal, TwoTapsSendOneRequestAndAnAcceptedWithdrawalSurvivesAKill) {
    const auto dir = TempDir("accepted");
    NewPlayer(dir / "data", [](nlohmann::json& r) { PayeeAndGold(r, 120.5f); });
    ServiceDb(dir / "data").SetBalance(12050);  // the service's own balance, above its threshold
    const fs::path log = dir / "game.log";
    {
        auto game = StartLogged(dir / "data", log, {"--country", "US"});
        Settle(*game);
        ASSERT_TRUE(Tap(*game, InfoBtn));
        ASSERT_TRUE(IsOpen(*game, "UserInfoSurePanel"));
        {
            // The service cannot answer while the test holds its database: the first request
            // stays in flight over the second tap.
            ServiceDb db(dir / "data");
            db.Hold();
            ASSERT_TRUE(Tap(*game, Sure + "GetBtn"));
            game->Send("wait 0.3");
            ASSERT_TRUE(Tap(*game, Sure + "GetBtn"));
            EXPECT_FALSE(IsOpen(*game, "GoldGetSuccessPanel")) << "not answered yet";
            db.Release();
        }
        Settle(*game);
        Until(*game, "panel GoldGetSuccessPanel 0.5");
        EXPECT_TRUE(PopTipIds(*game).empty()) << "no second request was refused";
        EXPECT_FLOAT_EQ(Player(*game)["Gold"].get<float>(), 0);
        game->Kill();  // at once after the answer
    }
    EXPECT_EQ(Count(ReadAll(log), "POST /goods/inter/shelves/encourage/mkaction"), 1)
        << "the service saw one withdrawal request";
    ServiceDb db(dir / "data");
    EXPECT_EQ(db.Number("SELECT count(*) FROM withdrawals"), 1);
    EXPECT_EQ(db.Number("SELECT amount FROM withdrawals"), 12050);
    EXPECT_EQ(db.Text("SELECT name FROM withdrawals"), Name) << "the payee reached the service";
    EXPECT_EQ(db.Number("SELECT balance FROM players"), 0);
    {
        GameProcess again(dir / "data", {"--country", "US"});
        Settle(again);
        EXPECT_FLOAT_EQ(Player(again)["Gold"].get<float>(), 0) << "the paid gold did not come back";
        again.Send("quit");
        again.Wait();
    }
    ExpectNothingTypedIn(log);
}

// The payee button's red dot goes once the player has looked, and stays gone after a kill.
TEST(Withdrawal, ThePayeeButtonsRedDotStaysClearedAfterAKill) {
    const auto dir = TempDir("reddot");
    NewPlayer(dir / "data", [](nlohmann::json&) {});
    const std::string dot = InfoBtn + "/RedPoint";
    {
        GameProcess game(dir / "data", {"--country", "US"});
        Settle(game);
        EXPECT_TRUE(Shown(game, dot)) << "a new player has not looked yet";
        ASSERT_TRUE(Tap(game, InfoBtn));
        EXPECT_FALSE(Shown(game, dot));
        game.Kill();  // at once, before any other save
    }
    EXPECT_EQ(StoredRecord(dir / "data")["InfoRedPointIsShow"], false);
    GameProcess again(dir / "data", {"--country", "US"});
    Settle(again);
    EXPECT_FALSE(Shown(again, dot));
    again.Send("quit");
    again.Wait();
}

TEST(Withdrawal, TheTutorialsWithdrawalStepOpensTheWithdrawalScreen) {
    const auto dir = TempDir("guide");
    GameProcess game(dir / "data");
    ASSERT_TRUE(game.Ready());
    Settle(game);
    PlayTutorial(game, true);
    EXPECT_TRUE(IsOpen(game, "GoldGetPanel"));
    Settle(game);
    EXPECT_TRUE(Shown(game, L + "GoldGetPanel/main/PlayerData")) << "with the newcomer's statistics";
    ASSERT_TRUE(Tap(game, L + "GoldGetPanel/main/CloseBtn"));
    Until(game, "panel GoldGetPanel closed 0.3");
    game.Send("quit");
}

}  // namespace
