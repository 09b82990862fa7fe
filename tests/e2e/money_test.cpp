// Money through the automation port, with answers lost on the way, a game killed before its
// answer, stored records damaged between runs: a withdrawal is paid once and shown as paid, a
// doubled special reward brings its coins once, a lost record keeps the service's balance, the
// success panel shows what the service paid, and a development-log session shows no full code.
#include "MoneySupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using e2e::LossyProxy;
using money::AccountOf;
using money::OwnService;
using play::IsOpen;
using play::Player;
using play::PopTipIds;
using play::Settle;
using play::TempDir;

const std::string Sure = "Main/UI/Layer2/UserInfoSurePanel/main/";
const std::string InfoBtn = "Main/UI/Layer2/MainPanel/Top/Side/InfoBtn";
const std::string Withdraw = "/inter/shelves/encourage/mkaction";
const std::string Claim = "/inter/shelves/encourage/sdraw";
const std::string Name = "Zelda Quux", Number = "98761234";

struct Loss {
    const char* Name;
    LossyProxy::Answer How;
};
// The library's own resend on a connection that died, and the game's next attempt after a time-out.
const Loss Losses[] = {{"connection closed", LossyProxy::Answer::DropAndClose},
                       {"timed out", LossyProxy::Answer::Hold}};

void PayeeAndGold(nlohmann::json& r, float gold) {
    r["Gold"] = gold;
    r["UserInfo"] = {{"Name", Name}, {"Number", Number}, {"Email", ""}, {"OtherInfo", ""}, {"GetType", 1}};
}

// Every attempt of one request carried one request id; the game's own attempts each a new sign-code.
void ExpectOneRequest(const std::vector<LossyProxy::Seen>& attempts, const Loss& loss) {
    ASSERT_GE(attempts.size(), 2u) << "the lost answer's request came again";
    for (const auto& a : attempts) {
        EXPECT_EQ(a.RequestId, attempts[0].RequestId);
        EXPECT_EQ(a.Body, attempts[0].Body);
    }
    EXPECT_EQ(attempts[0].RequestId.size(), 36u) << "a UUID";
    if (loss.How == LossyProxy::Answer::Hold) {
        EXPECT_NE(attempts[1].SignCode, attempts[0].SignCode);
    }
}

TEST(LostAnswers, AWithdrawalWhoseAnswerIsLostIsPaidOnceAndTheSuccessShows) {
    for (const Loss& loss : Losses) {
        SCOPED_TRACE(loss.Name);
        const auto dir = TempDir("lost-withdrawal");
        play::NewPlayer(dir, [](nlohmann::json& r) { PayeeAndGold(r, 12.5f); });
        withdrawal::ServiceDb(dir).SetBalance(1250);
        OwnService own(dir);
        own.Proxy->Lose(Withdraw, {loss.How});
        GameProcess game(dir, own.Args({"--country", "US"}));
        ASSERT_TRUE(game.Ready());
        Settle(game);
        ASSERT_TRUE(withdrawal::Tap(game, InfoBtn));
        ASSERT_TRUE(withdrawal::Tap(game, Sure + "GetBtn"));
        Settle(game);
        game.Send("wait 0.5");
        EXPECT_TRUE(IsOpen(game, "GoldGetSuccessPanel"));
        EXPECT_TRUE(PopTipIds(game).empty()) << "no refusal";
        EXPECT_FLOAT_EQ(Player(game)["Gold"].get<float>(), 0);
        game.Send("quit");
        game.Wait();
        ExpectOneRequest(own.Proxy->Requests(Withdraw), loss);
        const auto account = AccountOf(dir);
        EXPECT_EQ(account.Withdrawals, 1) << "one payout";
        EXPECT_EQ(account.Paid, 1250);
        EXPECT_FLOAT_EQ(withdrawal::StoredRecord(dir)["Gold"].get<float>(), 0);
    }
}

TEST(LostAnswers, ADoubledClaimWhoseAnswerIsLostBringsItsCoinsOnce) {
    for (const Loss& loss : Losses) {
        SCOPED_TRACE(loss.Name);
        const auto dir = TempDir("lost-claim");
        rewards::LevelThreePlayer(dir, [](nlohmann::json& r) { r["CurrentLevelRemoveTimes"] = 4; });
        OwnService own(dir);
        own.Proxy->Lose(Claim, {loss.How});
        GameProcess game(dir, own.Args({"--video-seconds", "0.5"}));
        ASSERT_TRUE(game.Ready());
        Settle(game);
        const nlohmann::json before = rewards::PlayUntilRemoval(game);  // the fifth: a special reward
        Settle(game);
        game.Send("wait 0.4");
        ASSERT_TRUE(IsOpen(game, "GetPanel"));
        rewards::Tap(game, std::string(rewards::Reward) + "DoubleGetBtn");
        game.Send("wait 0.8");
        Settle(game);
        const nlohmann::json after = Player(game);
        EXPECT_EQ(after["Coin"], before["Coin"].get<int>() + 5) << "the coins came";
        game.Send("quit");
        game.Wait();
        ExpectOneRequest(own.Proxy->Requests(Claim), loss);
        // The gold shown is the service's balance, which holds the offer once.
        EXPECT_EQ(std::lround(after["Gold"].get<float>() * 100), AccountOf(dir).Balance);
        withdrawal::ServiceDb db(dir);
        EXPECT_EQ(db.Number("SELECT count(*) FROM offers"), 0) << "claimed";
    }
}

// A kill between the tap and the answer, the answer held by the go-between (the service paid) or
// the service's database (it had not yet): the next start sends the kept request again.
TEST(LostAnswers, AGameKilledBeforeTheWithdrawalsAnswerShowsItPaidOnceAtTheNextStart) {
    for (const bool servicePaid : {true, false}) {
        SCOPED_TRACE(servicePaid ? "the service had paid" : "the service had not yet paid");
        const auto dir = TempDir("kill-withdrawal");
        play::NewPlayer(dir, [](nlohmann::json& r) { PayeeAndGold(r, 12.5f); });
        withdrawal::ServiceDb(dir).SetBalance(1250);
        OwnService own(dir);
        {
            if (servicePaid) own.Proxy->Lose(Withdraw, {LossyProxy::Answer::Hold});
            GameProcess game(dir, own.Args({"--country", "US"}));
            ASSERT_TRUE(game.Ready());
            Settle(game);
            ASSERT_TRUE(withdrawal::Tap(game, InfoBtn));
            withdrawal::ServiceDb held(dir);
            if (!servicePaid) held.Hold();
            game.Send("tap " + Sure + "GetBtn");
            // Killed once the request is on its way: answered and held back, or waiting for the database.
            for (int i = 0; i < 500; ++i) {
                const bool there =
                    servicePaid ? AccountOf(dir).Withdrawals >= 1 : !own.Proxy->Requests(Withdraw).empty();
                if (there) break;
                game.Send("frames 1");
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            game.Kill();
            held.Release();
        }
        EXPECT_FLOAT_EQ(withdrawal::StoredRecord(dir)["Gold"].get<float>(), 12.5f)
            << "killed before the answer";
        GameProcess again(dir, own.Args({"--country", "US"}));
        ASSERT_TRUE(again.Ready());
        Settle(again);
        again.Send("wait 0.6");
        EXPECT_TRUE(IsOpen(again, "GoldGetSuccessPanel")) << "the answer is shown when it comes";
        EXPECT_FLOAT_EQ(Player(again)["Gold"].get<float>(), 0);
        again.Send("quit");
        again.Wait();
        const auto attempts = own.Proxy->Requests(Withdraw);
        ASSERT_GE(attempts.size(), 2u);
        EXPECT_EQ(attempts.back().RequestId, attempts.front().RequestId) << "the same request, sent again";
        EXPECT_EQ(attempts.back().SignCode, attempts.front().SignCode) << "as it first went";
        EXPECT_EQ(AccountOf(dir).Withdrawals, 1);
        EXPECT_EQ(AccountOf(dir).Paid, 1250);
        EXPECT_FLOAT_EQ(withdrawal::StoredRecord(dir)["Gold"].get<float>(), 0);
    }
}

// A player with 90.00 and five levels on the service whose stored record is damaged between two
// runs: the game starts a new record, registers to the same account, and keeps it.
TEST(DamagedRecord, EveryKindOfDamageKeepsTheServicesBalance) {
    struct Damage {
        const char* Name;
        std::function<void(const fs::path&)> Do;
    };
    auto storeText = [](const std::string& text) {
        return [text](const fs::path& dir) {
            engine::SettingsStore store;
            ASSERT_TRUE(store.OpenInDir(dir));
            store.Set("UserData", text);
            ASSERT_TRUE(store.Save());
        };
    };
    const Damage damages[] = {
        {"invalid JSON", storeText(R"({"UUId": "x", "Gold": )")},
        {"truncated settings file",
         [](const fs::path& dir) {
             for (const char* side : {"settings.db-wal", "settings.db-shm"})
                 fs::remove(dir / side);
             fs::resize_file(dir / "settings.db", fs::file_size(dir / "settings.db") / 3);
         }},
        {"SignCount of the wrong type",
         [](const fs::path& dir) { play::EditRecord(dir, [](nlohmann::json& r) { r["SignCount"] = 77; }); }},
        {"deep nesting", storeText(std::string(100000, '['))},
        {"empty record", storeText("")},
        {"empty object", storeText("{}")},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.Name);
        const auto dir = TempDir("damaged");
        play::NewPlayer(dir, [](nlohmann::json&) {});
        withdrawal::ServiceDb(dir).Exec("UPDATE players SET balance = 9000, earned = 9000, levels = 5");
        damage.Do(dir);
        const fs::path log = dir / "game.log";
        {
            auto game = withdrawal::StartLogged(dir, log);
            ASSERT_TRUE(game->Ready());
            Settle(*game);
            EXPECT_TRUE(Player(*game)["IsInitDone"].get<bool>());
            EXPECT_FLOAT_EQ(Player(*game)["Gold"].get<float>(), 90) << "the service's balance shows";
            game->Send("quit");
            game->Wait();
        }
        const auto account = AccountOf(dir);
        EXPECT_EQ(account.Balance, 9000);
        EXPECT_EQ(account.Levels, 5);
        const std::string text = withdrawal::ReadAll(log);
        EXPECT_EQ(withdrawal::Count(text, "POST /goods/inter/app/data/clear"), 0) << "no clear was sent";
        EXPECT_EQ(withdrawal::Count(text, "POST /goods/inter/app/reg/data"), 1);
    }
}

// Triples cleared since the last level report are the device's until they are reported: the
// service pays what it holds, and the success panel says so.
TEST(Withdrawal, UnreportedTriplesStayThePlayersAndThePanelShowsWhatTheServicePaid) {
    const auto dir = TempDir("unreported");
    play::NewPlayer(dir, [](nlohmann::json& r) {
        r["UserInfo"] = {
            {"Name", Name}, {"Number", Number}, {"Email", ""}, {"OtherInfo", ""}, {"GetType", 1}};
    });
    const auto economy = rewards::Economy(dir, R"({"WithdrawThreshold": 1, "GoldHalvingBalance": 0})");
    std::vector<std::string> args = {"--country", "US"};
    args.insert(args.end(), economy.begin(), economy.end());
    GameProcess game(dir, args);
    ASSERT_TRUE(game.Ready());
    Settle(game);
    ASSERT_TRUE(play::ClearLevel(game));
    game.Send("wait 3.7");  // the success panel, then the level report
    Settle(game);
    game.Send("wait 2.1");  // the transition lays out the next board
    const float reported = Player(game)["Gold"];
    const long long held = AccountOf(dir).Balance;
    ASSERT_EQ(std::lround(reported * 100), held) << "the report set the service's balance";
    const float unreported = rewards::PlayUntilRemoval(game)["Gold"].get<float>() - reported;
    ASSERT_GT(unreported, 0.f);
    ASSERT_TRUE(withdrawal::Tap(game, InfoBtn));
    ASSERT_TRUE(withdrawal::Tap(game, Sure + "GetBtn"));
    Settle(game);
    game.Send("wait 0.5");
    ASSERT_TRUE(IsOpen(game, "GoldGetSuccessPanel"));
    const auto count = game.Send("find Main/UI/Layer2/GoldGetSuccessPanel/main/Count");
    const std::string shown = count.value("text", "");
    char expected[32];
    std::snprintf(expected, sizeof expected, "$%.2f", double(held) / 100);
    EXPECT_EQ(shown, expected) << "what the service paid, not the device's " << reported + unreported;
    EXPECT_NEAR(Player(game)["Gold"].get<float>(), unreported, 1e-3) << "the unreported triples stay";
    game.Send("quit");
    game.Wait();
    EXPECT_EQ(AccountOf(dir).Paid, held);
}

// A new install's first start, a round of play and a withdrawal whose answer is lost, all with
// the development log on: no line holds a whole identity, code or anything the player entered.
TEST(DevelopmentLog, ASessionShowsCodesOnlyShortened) {
    const auto dir = TempDir("devlog");
    OwnService own(dir, 1);
    own.Proxy->Lose(Withdraw, {LossyProxy::Answer::DropAndClose});
    const fs::path log = dir / "game.log";
    {
        auto game = withdrawal::StartLogged(dir, log, own.Args({"--country", "US"}));
        ASSERT_TRUE(game->Ready());
        Settle(*game);
        game->Send("quit");
        game->Wait();
    }
    play::EditRecord(dir, [](nlohmann::json& r) {
        r["GuideIndex"] = 6;
        PayeeAndGold(r, 3.2f);
    });
    {
        auto game = withdrawal::StartLogged(dir, log, own.Args({"--country", "US"}));
        ASSERT_TRUE(game->Ready());
        Settle(*game);
        ASSERT_TRUE(play::ClearLevel(*game));
        game->Send("wait 3.7");  // the success panel, then the level report
        Settle(*game);
        game->Send("wait 2.1");
        ASSERT_TRUE(withdrawal::Tap(*game, InfoBtn));
        ASSERT_TRUE(withdrawal::Tap(*game, Sure + "GetBtn"));
        Settle(*game);
        game->Send("wait 0.5");
        EXPECT_TRUE(IsOpen(*game, "GoldGetSuccessPanel"));
        game->Send("quit");
        game->Wait();
    }
    const std::string text = withdrawal::ReadAll(log);
    ASSERT_GT(withdrawal::Count(text, "RequestAsync"), 10) << "the development log was on";
    std::vector<std::string> secrets = money::HostCodes(dir);
    ASSERT_EQ(secrets.size(), 2u);
    secrets.push_back(withdrawal::StoredRecord(dir)["UUId"].get<std::string>());
    for (const auto& seen : own.Proxy->Requests())
        if (!seen.SignCode.empty()) secrets.push_back(seen.SignCode);
    ASSERT_GT(secrets.size(), 8u);
    for (const std::string& secret : secrets) {
        ASSERT_GE(secret.size(), 16u);
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " is in the log";
        EXPECT_EQ(text.find(secret.substr(0, 12)), std::string::npos) << secret << " is in the log, in part";
    }
    for (const std::string& typed : {Name, Number, std::string("Quux")})
        EXPECT_EQ(text.find(typed), std::string::npos) << "\"" << typed << "\" reached the log";
}

}  // namespace
