// Payouts an operator can trust: the probe's farm of accounts is held, not paid; a player who
// plays the way the simulator's greedy player does is paid without anyone looking; a rejected
// request's gold is back on the balance; two processes racing to approve one request pay it once;
// and economy settings saved by one process are the next answer of another.
#include "service/src/EconomyForecast.h"
#include "service/src/EconomyRules.h"
#include "service/src/Operators.h"
#include "service/src/SavedEconomy.h"
#include "tests/service/ConsoleClient.h"
#include "tests/service/ServiceFixture.h"
#include "tests/service/ServiceProcess.h"

#include "game/rewards/logic/RewardRules.h"

#include <algorithm>
#include <barrier>
#include <fstream>
#include <set>
#include <thread>

namespace servicetest {
namespace {

constexpr const char* Password = "correct horse battery";

class PayoutTest : public StoreFixture {
protected:
    void SetUp() override {
        _dir = FreshDir("payouts");
        options.PayoutJournal = (_dir / "payouts.jsonl").string();
        options.ConsolePort = 0;
        StoreFixture::SetUp();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        std::filesystem::remove_all(_dir);
    }

    void AddOperator(const std::string& name, service::Operators::Role role) {
        auto store = service::PlayerStore::For(options.DbPath, 1);
        std::string error;
        ASSERT_TRUE(store->Open(options.DbPath, now, error)) << error;
        ASSERT_TRUE(service::Operators::Add(*store, name, role, Password, now, error)) << error;
    }
    Reply Withdraw(const std::string& uuid, const httplib::Headers& headers = GameHeaders()) {
        return Post("/inter/shelves/encourage/mkaction",
                    With(Common(uuid), {{"req-val", 3}, {"channel", 0}, {"email", "ana@example.org"}}),
                    headers);
    }
    struct Stored {
        int64_t Id = 0;
        std::string State;
        std::set<std::string> Rules;
    };
    std::vector<Stored> Payouts() {
        std::vector<Stored> out;
        auto sql = Direct();
        service::SqlRows rows = sql->Query("SELECT id, state, reasons FROM withdrawals ORDER BY id");
        for (size_t i = 0; i < rows.Size(); ++i) {
            Stored p{rows.Int(i, 0), rows.Text(i, 1), {}};
            for (const auto& reason : service::ReasonsFromJson(rows.Text(i, 2)))
                p.Rules.insert(reason.Rule);
            out.push_back(p);
        }
        return out;
    }
    int64_t Count(const char* sql) { return Direct()->Query(sql).Int(0, 0); }
    std::vector<std::string> JournalLines() {
        std::ifstream file(options.PayoutJournal);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path _dir;
};
SERVICE_ON_BOTH_STORES(PayoutTest);

TEST_P(PayoutTest, TheProbesFarmOfFiftyAccountsIsHeldNotPaid) {
    // Fifty accounts from one process (one address) in the same instant, each its own device and
    // install; none plays. Each takes what the report allowances give at once (level bonuses and
    // triples), waits 430 s, takes what came back, claims special rewards, and asks to withdraw.
    std::vector<std::string> farm;
    int refused = 0;
    for (int i = 0; i < 50; ++i) {
        std::string install = "farm-install-" + std::to_string(i);
        Reply reply =
            Post("/inter/app/reg/data", Common("farm-device-" + std::to_string(i)), GameHeaders(install));
        if (reply.Code() == "ERR-LIMIT")
            ++refused;
        else if (reply.Code() == "SUC-CODE")
            farm.push_back(reply.Body["bizResp"]["squUuid"]);
    }
    // Registration itself is bounded per address.
    EXPECT_EQ(int(farm.size()), options.Economy.Payouts.RegistrationsRefusedPerAddress);
    EXPECT_EQ(refused, 50 - int(farm.size()));
    auto as = [](size_t i) { return GameHeaders("farm-install-" + std::to_string(i)); };
    for (size_t i = 0; i < farm.size(); ++i) {
        for (int level = 0; level < options.Economy.LevelBurst; ++level)
            PassLevel(farm[i], 0, as(i));  // the level bonuses, while they are worth most
        PassLevel(farm[i], 500, as(i));
        PassLevel(farm[i], 500, as(i));
    }
    now += 430;
    int asked = 0;
    for (size_t i = 0; i < farm.size(); ++i) {
        const std::string& uuid = farm[i];
        // What came back in 430 s: as many triples, and 43 level bonuses.
        for (int level = 0; level < 43 && std::stod(Balance(uuid, as(i))) < 100.0; ++level)
            PassLevel(uuid, 10, as(i));
        for (int offer = 0; offer < 30 && std::stod(Balance(uuid, as(i))) < 100.0; ++offer) {
            Post("/inter/shelves/encourage/sshow", Common(uuid), as(i));
            Post("/inter/shelves/encourage/sdraw", With(Common(uuid), {{"req-val", 0}, {"der-type", 0}}),
                 as(i));
        }
        // Short of the threshold: a minute more, and what came back in it.
        for (int wait = 0; wait < 20 && std::stod(Balance(uuid, as(i))) < 100.0; ++wait) {
            now += 60;
            PassLevel(uuid, 60, as(i));
        }
        ASSERT_GE(std::stod(Balance(uuid, as(i))), 100.0)
            << "the farm reaches the threshold, as in the probe";
        Reply taken = Withdraw(uuid, as(i));
        // The game hears what it always heard: the request is taken (and its gold set to 0).
        EXPECT_EQ(taken.Code(), "SUC-CODE") << taken.Raw;
        EXPECT_EQ(taken.Body["bizResp"], "0");
        EXPECT_EQ(Balance(uuid, as(i)), "0.00");
        ++asked;
    }
    // Not a cent paid: every request waits for a person, each with its reasons.
    auto payouts = Payouts();
    ASSERT_EQ(int(payouts.size()), asked);
    for (size_t i = 0; i < payouts.size(); ++i) {
        SCOPED_TRACE("payout " + std::to_string(payouts[i].Id));
        EXPECT_EQ(payouts[i].State, "held");
        for (const char* rule : {"young-account", "little-play", "fast-triples", "address-accounts"})
            EXPECT_TRUE(payouts[i].Rules.count(rule)) << rule;
        if (i >= size_t(options.Economy.Payouts.WithdrawalsPerAddress)) {
            EXPECT_TRUE(payouts[i].Rules.count("address-withdrawals"));
        }
    }
    EXPECT_EQ(Count("SELECT count(*) FROM payout_journal"), 0);
    EXPECT_TRUE(JournalLines().empty());
    EXPECT_EQ(Count("SELECT count(*) FROM audit WHERE action = 'held' AND actor = 'rules'"), asked);
}

// Plays the simulator's greedy player on the service, as the game reports it: every FPOP1-th
// triple since the last won level asks for a special reward and claims it after a video with the
// triples since the last report; lives follow one another at a person's pace, ten a day.
class GreedyPlayer {
public:
    static constexpr double SecondsPerTap = 1.2;
    static constexpr int VideoSeconds = 30;
    static constexpr int LivesPerDay = 10;

    GreedyPlayer() : _simulator(service::EconomyForecast::ShippedLevel()) {}

    // Plays life after life until the balance reaches `threshold`; returns the days it took.
    template <class Post, class Clock> int PlayUntil(double threshold, Post post, Clock& now, int fpop1) {
        for (int day = 1; day <= 30; ++day) {
            now = (now / 86400 + 1) * 86400 + 9 * 3600;  // the next morning
            for (int l = 0; l < LivesPerDay; ++l) {
                SimLife life = _simulator.Play(SimModel::Greedy, 7, uint64_t(_lives++));
                double perTriple = life.Triples ? SecondsPerTap * life.Taps / life.Triples : 0;
                int64_t start = now;
                for (int t = 1; t <= life.Triples; ++t) {
                    ++_unreported;
                    ++_levelTriples;
                    now = start + int64_t(perTriple * t);
                    if (RewardRules::KindOf(3, int(_levelTriples), fpop1) !=
                        RewardRules::RemovalKind::Special)
                        continue;
                    Json offer = post("/inter/shelves/encourage/sshow", Json::object());
                    if (std::stod(offer["bizResp"]["amt"].get<std::string>()) <= 0) continue;
                    now += VideoSeconds;
                    start += VideoSeconds;
                    Json claim = post("/inter/shelves/encourage/sdraw",
                                      Json{{"req-val", _unreported}, {"der-type", 0}});
                    _unreported = 0;
                    _balance = std::stod(claim["bizResp"]["bal"].get<std::string>());
                }
                now = start + int64_t(SecondsPerTap * life.Taps) + 20;  // and a moment for the next deal
                if (_balance >= threshold) return day;
            }
        }
        return 0;
    }

private:
    LifeSimulator _simulator;
    int _lives = 0;
    int64_t _unreported = 0, _levelTriples = 0;
    double _balance = 0;
};

TEST_P(PayoutTest, APlayerLikeTheSimulatorsGreedyPlayerIsPaidWithoutReview) {
    std::string uuid = Register("honest-device");
    GreedyPlayer player;
    int64_t clock = now;
    auto post = [&](const std::string& endpoint, const Json& more) {
        now = clock;
        return Post(endpoint, With(Common(uuid), more)).Body;
    };
    int days = player.PlayUntil(options.Economy.WithdrawThreshold, post, clock, options.Economy.Config.FPOP1);
    now = clock;
    ASSERT_GT(days, 0) << "the threshold was not reached in 30 days";
    EXPECT_GE(days, 2);
    Reply taken = Withdraw(uuid);
    ASSERT_EQ(taken.Code(), "SUC-CODE") << taken.Raw;

    auto payouts = Payouts();
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0].State, "paid") << "held for: " << [&] {
        std::string rules;
        for (const auto& r : payouts[0].Rules)
            rules += r + " ";
        return rules;
    }();
    // Paid once, through the journal: its table and its file, and the trail says who did what.
    EXPECT_EQ(Count("SELECT count(*) FROM payout_journal"), 1);
    auto lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    Json line = Json::parse(lines[0]);
    EXPECT_EQ(line["payout"], payouts[0].Id);
    EXPECT_EQ(line["player"], uuid);
    EXPECT_EQ(line["email"], "ana@example.org");
    auto sql = Direct();
    service::SqlRows trail =
        sql->Query("SELECT actor, action FROM audit WHERE payout_id = $1 ORDER BY id", {payouts[0].Id});
    std::vector<std::string> steps;
    for (size_t i = 0; i < trail.Size(); ++i)
        steps.push_back(trail.Text(i, 0) + " " + trail.Text(i, 1));
    EXPECT_EQ(steps, (std::vector<std::string>{"game requested", "rules approved", "journal paid"}));
    std::printf("the greedy player reached the threshold on day %d and was paid without review\n", days);
}

TEST_P(PayoutTest, ARejectedRequestsGoldIsBackOnTheBalance) {
    options.Economy.WithdrawThreshold = 5;
    RestartService();
    AddOperator("rita", service::Operators::Role::Reviewer);
    std::string uuid = Register();
    std::string balance = PassLevel(uuid, 40);
    ASSERT_EQ(Withdraw(uuid).Code(), "SUC-CODE");
    EXPECT_EQ(Balance(uuid), "0.00");
    auto payouts = Payouts();
    ASSERT_EQ(payouts.size(), 1u);
    ASSERT_EQ(payouts[0].State, "held");  // an account of a few seconds

    ConsoleClient console(service.ConsolePort());
    ASSERT_TRUE(console.SignIn("rita", Password));
    std::string page = "/payouts/" + std::to_string(payouts[0].Id);
    ASSERT_TRUE(console.Get(page));
    auto rejected =
        console.Post(page + "/decide", {{"decision", "reject"}, {"reason", "one person, many accounts"}});
    ASSERT_TRUE(rejected);
    EXPECT_EQ(rejected->status, 303);
    // The gold is the player's again; the game's next answer with a balance carries it.
    EXPECT_EQ(Balance(uuid), balance);
    EXPECT_EQ(Payouts()[0].State, "rejected");
    auto sql = Direct();
    service::SqlRows trail = sql->Query(
        "SELECT actor, detail FROM audit WHERE payout_id = $1 AND action = 'rejected'", {payouts[0].Id});
    ASSERT_EQ(trail.Size(), 1u);
    EXPECT_EQ(trail.Text(0, 0), "rita");
    EXPECT_NE(trail.Text(0, 1).find("one person, many accounts"), std::string::npos);
    // A rejected request stays rejected: neither approved later nor rejected twice.
    ASSERT_TRUE(console.Get(page));
    for (const char* decision : {"approve", "reject"}) {
        auto again = console.Post(page + "/decide", {{"decision", decision}, {"reason", "second thoughts"}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 409) << decision;
    }
    EXPECT_EQ(Balance(uuid), balance);
    EXPECT_EQ(Count("SELECT count(*) FROM payout_journal"), 0);
}

TEST_P(PayoutTest, TwoProcessesRacingToApproveOneRequestPayItOnce) {
    options.Economy.WithdrawThreshold = 5;
    RestartService();
    AddOperator("rita", service::Operators::Role::Reviewer);
    constexpr int Requests = 12;
    for (int i = 0; i < Requests; ++i) {
        std::string install = "race-" + std::to_string(i);
        std::string uuid = Register("race-device-" + std::to_string(i), install);
        Post("/inter/shelves/level/report", With(Common(uuid), {{"req-val", 40}}), GameHeaders(install));
        ASSERT_EQ(Withdraw(uuid, GameHeaders(install)).Code(), "SUC-CODE");
    }
    auto held = Payouts();
    ASSERT_EQ(int(held.size()), Requests);

    ServiceProcess programs[2];
    ConsoleClient* consoles[2] = {};
    std::unique_ptr<ConsoleClient> owned[2];
    for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(programs[p].Start(0, {"--db", options.DbPath, "--console", "0", "--payout-journal",
                                          (_dir / ("journal-" + std::to_string(p) + ".jsonl")).string()}));
        ASSERT_GT(programs[p].ConsolePort(), 0);
        owned[p] = std::make_unique<ConsoleClient>(programs[p].ConsolePort());
        consoles[p] = owned[p].get();
        ASSERT_TRUE(consoles[p]->SignIn("rita", Password));
    }
    int approved = 0, lost = 0;
    for (const auto& payout : held) {
        std::string page = "/payouts/" + std::to_string(payout.Id);
        for (auto* console : consoles)
            ASSERT_TRUE(console->Get(page));
        int status[2] = {};
        std::barrier start(2);
        std::thread racers[2];
        for (int p = 0; p < 2; ++p)
            racers[p] = std::thread([&, p] {
                start.arrive_and_wait();
                auto result =
                    consoles[p]->Post(page + "/decide", {{"decision", "approve"}, {"reason", "checked"}});
                status[p] = result ? result->status : 0;
            });
        for (auto& racer : racers)
            racer.join();
        approved += (status[0] == 303) + (status[1] == 303);
        lost += (status[0] == 409) + (status[1] == 409);
    }
    EXPECT_EQ(approved, Requests);
    EXPECT_EQ(lost, Requests);
    for (const auto& payout : Payouts())
        EXPECT_EQ(payout.State, "paid") << payout.Id;
    EXPECT_EQ(Count("SELECT count(*) FROM payout_journal"), Requests);
    EXPECT_EQ(Count("SELECT count(*) FROM audit WHERE action = 'paid'"), Requests);
    EXPECT_EQ(Count("SELECT count(*) FROM audit WHERE action = 'approved'"), Requests);
    // Between them the two processes' journal files hold every payout once.
    std::set<int64_t> journaled;
    size_t lines = 0;
    for (int p = 0; p < 2; ++p) {
        std::ifstream file(_dir / ("journal-" + std::to_string(p) + ".jsonl"));
        for (std::string line; std::getline(file, line); ++lines)
            journaled.insert(Json::parse(line)["payout"].get<int64_t>());
    }
    EXPECT_EQ(lines, size_t(Requests));
    EXPECT_EQ(journaled.size(), size_t(Requests));
    for (auto& program : programs) {
        program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(), 0);
    }
}

// The day's budget pays what fits, in the order asked, and holds the rest; a payout another rule
// holds leaves the budget as it was; the day's figure is what was paid.
TEST_P(PayoutTest, TheDaysBudgetPaysWhatFitsAndAPayoutHeldOtherwiseLeavesItAlone) {
    options.Economy.WithdrawThreshold = 5;
    options.Economy.Payouts = service::PayoutRules::Off();
    RestartService();
    constexpr int Players = 7;
    std::vector<std::string> uuids, installs;
    for (int i = 0; i < Players; ++i) {
        installs.push_back("budget-" + std::to_string(i));
        uuids.push_back(Register("budget-device-" + std::to_string(i), installs.back()));
        ASSERT_FALSE(PassLevel(uuids.back(), 40, GameHeaders(installs.back())).empty());
    }
    auto balanceOf = [&](const std::string& uuid) {
        return Direct()->Query("SELECT balance FROM players WHERE uuid = $1", {uuid}).Int(0, 0);
    };
    auto approvedToday = [&] {
        service::SqlRows rows = Direct()->Query("SELECT COALESCE(SUM(approved), 0) FROM payout_days");
        return rows.Int(0, 0);
    };
    int64_t amount = balanceOf(uuids[1]);
    ASSERT_GT(amount, 0);
    // Room for two and a half payouts of the second player's size; the first player's is held by
    // the age rule and must take none of it.
    options.Economy.Payouts.DailyBudget = double(amount * 5 / 2) / 100;
    options.Economy.Payouts.MinAccountHours = 24;
    RestartService();
    ASSERT_EQ(Withdraw(uuids[0], GameHeaders(installs[0])).Code(), "SUC-CODE");
    auto first = Payouts();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].State, "held");
    EXPECT_EQ(first[0].Rules.count("budget"), 0u);
    EXPECT_EQ(approvedToday(), 0);

    options.Economy.Payouts.MinAccountHours = 0;
    RestartService();
    int64_t budget = amount * 5 / 2, paid = 0;
    std::vector<std::string> expected;
    for (int i = 1; i < Players; ++i) {
        int64_t asked = balanceOf(uuids[i]);
        bool fits = paid + asked <= budget;
        paid += fits ? asked : 0;
        expected.push_back(fits ? "paid" : "held");
        ASSERT_EQ(Withdraw(uuids[i], GameHeaders(installs[i])).Code(), "SUC-CODE");
    }
    auto payouts = Payouts();
    ASSERT_EQ(payouts.size(), size_t(Players));
    for (int i = 1; i < Players; ++i) {
        EXPECT_EQ(payouts[i].State, expected[i - 1]) << "player " << i;
        EXPECT_EQ(payouts[i].Rules.count("budget"), expected[i - 1] == "held" ? 1u : 0u) << "player " << i;
    }
    EXPECT_GE(std::count(expected.begin(), expected.end(), "held"), 1);
    EXPECT_EQ(approvedToday(), paid);
    EXPECT_EQ(
        Direct()->Query("SELECT COALESCE(SUM(amount), 0) FROM withdrawals WHERE state = 'paid'").Int(0, 0),
        paid);
}

TEST_P(PayoutTest, SettingsSavedByOneProcessAreTheNextAnswerOfAnother) {
    std::string uuid = Register();
    ServiceProcess other;
    ASSERT_TRUE(other.Start(0, {"--db", options.DbPath}));
    httplib::Client otherClient("127.0.0.1", other.Port());
    auto config = [&](httplib::Client& http) {
        auto result = http.Post("/goods/inter/app/self/data", GameHeaders(),
                                With(Common(uuid), {{"req-ara", nullptr}}).dump(), "application/json");
        return result ? Json::parse(result->body) : Json();
    };
    EXPECT_EQ(config(otherClient)["VCount"], 10);
    // Saved as the console saves it, in this process's database...
    service::EconomySettings changed = options.Economy;
    changed.Config.VCount = 3;
    auto store = service::PlayerStore::For(options.DbPath, 1);
    std::string error;
    ASSERT_TRUE(store->Open(options.DbPath, now, error)) << error;
    int64_t version = store->Transaction([&](service::StoreSession& s) {
        return service::SavedEconomy::Save(s, 0, options.Economy, changed, "ada", now);
    });
    EXPECT_EQ(version, 1);
    // ...and the other process answers the next request with it, as does this one.
    EXPECT_EQ(config(otherClient)["VCount"], 3);
    EXPECT_EQ(config(*client)["VCount"], 3);
    // A change made on a version that is no longer the latest is refused, not merged.
    EXPECT_EQ(store->Transaction([&](service::StoreSession& s) {
        return service::SavedEconomy::Save(s, 0, options.Economy, options.Economy, "ada", now);
    }),
              0);
    other.Signal(SIGTERM);
    EXPECT_EQ(other.Wait(), 0);
}

TEST_P(PayoutTest, ASavedVersionThatDoesNotReadLeavesTheSettingsInEffect) {
    std::string uuid = Register();
    auto config = [&] {
        return Post("/inter/app/self/data", With(Common(uuid), {{"req-ara", nullptr}})).Body;
    };
    ASSERT_EQ(config()["VCount"], 10);
    // A version whose stored text no longer reads (damaged by hand, or by a later build).
    {
        auto sql = Direct();
        sql->Exec("UPDATE meta SET value = 1 WHERE key = 'economy'");
        sql->Exec(
            "INSERT INTO economy (version, settings, made, actor) VALUES (1, 'not settings', 0, 'ada')");
    }
    // Every request meets it, and every one is answered with the settings in effect, not refused.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(config()["VCount"], 10);
    EXPECT_EQ(PassLevel(uuid, 2).empty(), false);
}

}  // namespace
}  // namespace servicetest
