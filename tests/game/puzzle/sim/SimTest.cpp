// The simulator: its player models keep the board sound and play as described, lives replay from
// their seeds, the economy pays what the service's rules pay, and the command line refuses bad
// input with one clear line.
#include "game/rules/BoardDeal.h"
#include "service/src/ServiceHandler.h"
#include "service/src/SqliteStore.h"
#include "tests/game/rules/BoardInvariants.h"
#include "tests/game/rules/ShippedLevelTable.h"
#include "tests/support/ScratchDir.h"
#include "tools/sim/EconomyModel.h"
#include "tools/sim/LifeSimulator.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/SimChart.h"
#include "tools/sim/SimStudy.h"

#include <nlohmann/json.hpp>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

SimLevel Shipped() {
    const auto table = ShippedLevelTable::Load();
    return {table.rows, table.layerCount, 7};
}

// Plays whole games move by move, five seeds per model, and checks each move against the board's
// own rules before it is applied and the board's invariants after it. The seed also drives the
// deal and the player's choices, so a failing game can be repeated from the model and seed.
TEST(SimPlayer, EveryModelKeepsTheBoardSoundAndOnlyTapsWhatCanBeTapped) {
    const SimLevel level = Shipped();
    for (SimModel model : {SimModel::Random, SimModel::Greedy, SimModel::GreedyTools}) {
        SCOPED_TRACE(std::string(SimModelName(model)));
        for (std::uint64_t seed = 0; seed < 5; ++seed) {
            PuzzleRandom random(seed);
            Board::Settings s;
            auto cells = BoardDeal::LevelTable(level.Rows, level.LayerCount, random);
            // The groups are counted while the cells are still here; the next line moves them into
            // the board.
            s.GroupCount = BoardDeal::GroupsNeeded(cells);
            Board board(s, std::move(cells));
            SimPlayer player(model);
            SimPlayer::Tools tools;
            // The limit of 2000 steps ends a game in which the board does not fail and the player
            // does not stop.
            for (int step = 0; step < 2000 && !board.IsFail(); ++step) {
                const auto move = player.Next(board, tools, random);
                if (move.What == SimPlayer::Action::Stop) break;
                if (move.What == SimPlayer::Action::Tap) {
                    ASSERT_EQ(board.CanTap(move.Cell), Board::Refusal::None) << "step " << step;
                    board.Tap(move.Cell, step, random);
                } else {
                    ASSERT_EQ(model, SimModel::GreedyTools) << "only this model uses tools";
                    // A tool is allowed only with exactly one usable slot free: with 7 usable
                    // slots, that is when the box holds 6 cells.
                    ASSERT_EQ(board.UsableSlots() - board.HeZiCellCount(), 1)
                        << "a tool only to save the box";
                    // A flag tells the player whether that tool is still there to use. An accepted
                    // use turns it false; a refused one leaves it true, since nothing was spent.
                    if (move.What == SimPlayer::Action::Remove) tools.Remove = !board.Remove().Accepted();
                    if (move.What == SimPlayer::Action::Undo) tools.Undo = !board.UndoNow().Accepted();
                    if (move.What == SimPlayer::Action::Refresh)
                        tools.Refresh = !board.Refresh(random).Accepted;
                }
                // An empty string means no fault. Checking after every move makes the failure name
                // the first step that broke the board, not a later one that merely showed it.
                ASSERT_EQ(BoardFault(board), "") << "step " << step;
            }
        }
    }
}

TEST(SimPlayer, TheGreedyPlayerFinishesATripleBeforeAnythingElse) {
    // The box holds A A; the tops are a B and an A.
    std::vector<Board::Cell> cells(4);
    const char kinds[] = {'A', 'A', 'B', 'A'};
    for (int i = 0; i < 4; ++i) {
        cells[i].Index = i;
        // Kinds are numbered from 1, so A becomes 1 and B becomes 2, and the four cells hold 1, 1,
        // 2, 1.
        cells[i].Kind = kinds[i] - 'A' + 1;
        // A group of its own for each cell keeps them from covering one another, so cells 2 and 3
        // can both be tapped.
        cells[i].Group = i;
    }
    Board::Settings s;
    s.Level = 1;
    s.GroupCount = 4;
    Board board(s, cells);
    PuzzleRandom random(1);
    // Cells 0 and 1 put the pair of As in the box. What is left is B at 2 and A at 3, so a player
    // that simply took the first free cell would choose 2 and fail the check below.
    board.Tap(0, 1, random);
    board.Tap(1, 2, random);
    SimPlayer greedy(SimModel::Greedy);
    const auto move = greedy.Next(board, {}, random);
    EXPECT_EQ(move.What, SimPlayer::Action::Tap);
    EXPECT_EQ(move.Cell, 3);
}

TEST(LifeSimulator, ALifeReplaysFromItsSeedAndTheModelsRankAsExpected) {
    LifeSimulator simulator(Shipped());
    EXPECT_EQ(simulator.Groups(), 15);
    double triples[3] = {};
    for (std::uint64_t life = 0; life < 40; ++life) {
        for (SimModel model : {SimModel::Random, SimModel::Greedy, SimModel::GreedyTools}) {
            // Played twice with the same model, seed and life number. Equal taps and triples show
            // that a life depends on these alone and not on the lives simulated before it.
            const SimLife a = simulator.Play(model, 7, life);
            const SimLife b = simulator.Play(model, 7, life);
            ASSERT_EQ(a.Taps, b.Taps);
            ASSERT_EQ(a.Triples, b.Triples);
            EXPECT_EQ(a.Why, SimLife::End::BoxFull) << "level 3 refills: its lives end in a full box";
            // Each life of the model with tools must use its revive, and the other two models must
            // never get one.
            EXPECT_EQ(a.Revived, model == SimModel::GreedyTools);
            // Every tap is a cell into the box; at the end the box is full, the rest cleared in threes
            // (a revive sends up to three to the table, a Remove tool three more).
            EXPECT_GE(a.Taps, 3 * a.Triples + 7);
            // The enum value is the array index, so the models must keep the values 0 to 2 in the
            // order random, greedy, greedy with tools.
            triples[static_cast<int>(model)] += a.Triples;
        }
    }
    // The ranking is asserted on the totals over 40 lives, because in a single life a weaker model
    // may be the lucky one.
    EXPECT_LT(triples[0], triples[1]);
    EXPECT_LT(triples[1], triples[2]);
}

// The reference service itself, in process, played as the game plays it: every FPOP1-th triple
// asks for an offer and claims it with the triples since the last report; a won board reports.
class ServicePlayer {
public:
    // The order matters: the store is opened before the handler is built on it, and the handler
    // must exist before the first request. Registration writes its body out by hand because Body()
    // needs the identity that this very answer supplies. The handler reads the time through this
    // object, so moving _now moves the service's clock.
    explicit ServicePlayer(const service::EconomySettings& settings) {
        std::string error;
        if (!_store.Open(":memory:", _now, error)) ADD_FAILURE() << error;
        _handler = std::make_unique<service::ServiceHandler>(
            _store, settings, service::ServiceHandler::DefaultMaxBodyBytes, [this] { return _now; });
        _uuid =
            Post("/inter/app/reg/data", R"({"ver-code":"1","squ-uuid":"sim-device"})")["bizResp"]["squUuid"];
        _every = settings.Config.FPOP1;
    }
    // Plays one life. With an interval of 5, seven triples ask for an offer at the fifth and claim
    // 5; the other two stay unreported and go into a later claim, even one made in another life.
    void Play(std::int64_t triples, bool cleared) {
        for (std::int64_t t = 0; t < triples; ++t) {
            ++_unreported;
            ++_levelTriples;
            // Zero turns the offers off, a positive interval picks its multiples, and a negative
            // one lets every triple through.
            if (_every == 0 || (_every > 0 && _levelTriples % _every != 0)) continue;
            const auto offer = Post("/inter/shelves/encourage/sshow", Body());
            // An offer of nothing is not claimed, so the triples keep adding up for the next claim
            // or the report of a won board.
            if (std::stod(offer["bizResp"]["amt"].get<std::string>()) <= 0) continue;
            Claim(Post("/inter/shelves/encourage/sdraw",
                       Body(R"(,"req-val":)" + std::to_string(_unreported) + R"(,"der-type":0)")));
        }
        // The report takes whatever was not yet claimed, even if that is 0. Only a won board
        // restarts the count towards the next offer; a lost life carries it on.
        if (cleared) {
            Claim(Post("/inter/shelves/level/report", Body(R"(,"req-val":)" + std::to_string(_unreported))));
            _levelTriples = 0;
        }
        _now += 600;  // a life takes minutes: the service's allowance of triples never binds
    }
    // From the starting time 1,700,000,000 the next midnight is 1,700,006,400, which gives
    // 1,700,035,200. Five lives of 600 s take 50 minutes from 08:00, so the date changes only
    // through this call.
    void NewDay() { _now = (_now / 86400 + 1) * 86400 + 8 * 3600; }  // the next (UTC) day's morning
    std::int64_t Balance() const { return _balance; }

private:
    nlohmann::json Post(const std::string& path, const std::string& body) {
        const std::string code = "code" + std::to_string(++_requests);  // fresh on every attempt
        const std::string full = "/goods" + path;
        const auto answer = _handler->Handle({full, {code}, {"install"}, body});
        return nlohmann::json::parse(answer.Body);
    }
    // The extra fields must bring their own leading comma, as they are pasted in directly after
    // the identity.
    std::string Body(const std::string& more = "") const {
        return R"({"ver-code":"1","squ-uuid":")" + _uuid + "\"" + more + "}";
    }
    // The request was sent before this body runs, so it still carried the old count. The count is
    // cleared before the result is looked at: a refused claim loses its triples and leaves the
    // balance alone. The balance arrives as decimal text and is kept in whole cents, so that it
    // can be compared exactly.
    void Claim(const nlohmann::json& answer) {
        _unreported = 0;  // the game moves its report mark when it sends
        if (answer.value("bizCode", "") == "SUC-CODE")
            _balance = service::EconomyRules::ToCents(std::stod(answer["bizResp"]["bal"].get<std::string>()));
    }

    // Declared before the handler that uses it, so it is destroyed after the handler.
    service::SqliteStore _store;
    std::unique_ptr<service::ServiceHandler> _handler;
    std::int64_t _now = 1'700'000'000;
    std::string _uuid;
    int _requests = 0;
    std::int32_t _every = 5;
    // Triples since the last claim, triples since the last won board, and the balance in cents.
    std::int64_t _unreported = 0, _levelTriples = 0, _balance = 0;
};

// Runs the fast model and the real service side by side on the same lives and compares the
// balances after each one. The comparison stops at the first difference, because later balances
// would only carry it along.
TEST(EconomyModel, PaysWhatTheServiceItselfPays) {
    struct Case {
        const char* name;
        std::function<void(service::EconomySettings&)> tune;
    };
    const Case cases[] = {
        {"the defaults", [](service::EconomySettings&) {}},
        {"two offers a day", [](service::EconomySettings& s) { s.SpecialRewardsPerDay = 2; }},
        {"every triple special", [](service::EconomySettings& s) { s.Config.FPOP1 = -1; }},
        {"no specials, a flat rate",
         [](service::EconomySettings& s) {
             // Without offers, money comes only from the reports of won boards.
             s.Config.FPOP1 = 0;
             s.GoldHalvingBalance = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service::EconomySettings settings;
        c.tune(settings);
        EconomyModel economy(settings);
        EconomyModel::Player model;
        ServicePlayer real(settings);
        PuzzleRandom random(3);
        for (int day = 0; day < 4; ++day) {
            economy.NewDay(model);
            real.NewDay();
            for (int life = 0; life < 5; ++life) {
                // Both values are drawn once and handed to both sides; drawing them separately
                // would give the two players different lives.
                const std::int64_t triples = random.Range(0, 90);
                const bool cleared = random.Range(0, 4) == 0;
                economy.PlayLife(model, triples, cleared);
                real.Play(triples, cleared);
                ASSERT_EQ(model.Balance, real.Balance()) << "day " << day << " life " << life;
            }
        }
        // Two balances that both stayed at zero would have agreed as well.
        EXPECT_GT(model.Balance, 0);
    }
    // By hand, at a flat 0.50: the 5th triple's offer is 10 triples (5.00), its claim the five (2.50).
    service::EconomySettings flat;
    flat.GoldHalvingBalance = 0;
    EconomyModel economy(flat);
    EconomyModel::Player p;
    // Four triples do not reach the offer and pay nothing yet, but they are remembered for the
    // next life.
    EXPECT_EQ(economy.PlayLife(p, 4, false), 0);
    // One more triple makes five: 10 * 50 + 5 * 50 = 750 cents.
    EXPECT_EQ(economy.PlayLife(p, 1, false), 750);
    EXPECT_EQ(p.OffersToday, 1);
}

TEST(SimStudy, SummariesAndTheDaysToWithdraw) {
    struct Case {
        std::vector<std::int64_t> values;
        std::int64_t p10, median, p90;
        double mean;
    };
    // The percentiles are values taken from the list, not points between two of them: the median
    // of 1 to 10 is 5, while the mean is 5.5. The last list is out of order, so the values must be
    // ranked first.
    const Case cases[] = {
        {{5}, 5, 5, 5, 5},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 5, 9, 5.5},
        {{10, 0, 0, 0}, 0, 0, 10, 2.5},
    };
    for (const auto& c : cases) {
        const auto s = SimStudy::Summarize(c.values);
        EXPECT_EQ(s.P10, c.p10);
        EXPECT_EQ(s.Median, c.median);
        EXPECT_EQ(s.P90, c.p90);
        EXPECT_DOUBLE_EQ(s.Mean, c.mean);
    }
    // Lives of 100 triples, one a day: the 30 offers and claims of a day pay 150 triples and 300 in
    // offers at a falling rate; the rest waits. The threshold of 100.00 takes a few days.
    SimOptions options;
    options.LivesPerDay = 1;
    options.Players = 20;
    SimModelResult r;
    SimStudy::ProjectEconomy(std::vector<std::int32_t>(10, 100), std::vector<bool>(10, false), options, r);
    EXPECT_EQ(r.NeverWithdraw, 0);
    EXPECT_EQ(r.DaysToWithdraw.P10, r.DaysToWithdraw.P90) << "every life alike: every player alike";
    EXPECT_GT(r.DaysToWithdraw.Median, 1);
    EXPECT_LT(r.DaysToWithdraw.Median, 30);
    SimModelResult none;
    SimStudy::ProjectEconomy(std::vector<std::int32_t>(10, 0), std::vector<bool>(10, false), options, none);
    // Lives without triples earn nothing, so all 20 players miss the threshold. They count as
    // taking longer than the day limit, which places them after those who got there.
    EXPECT_EQ(none.NeverWithdraw, 20);
    EXPECT_GT(none.DaysToWithdraw.Median, options.MaxDays);
}

TEST(SimOutput, TheProgressLineAndTheChart) {
    EXPECT_EQ(ProgressBar::Thousands(1234567), "1,234,567");
    EXPECT_EQ(ProgressBar::Thousands(999), "999");
    // 250 of 1,000 is 25%, so 2 of the 8 places are filled. 2,000,000 taps in 1.0 s are 2.00 M a
    // second, and the 750 lives left at 250 a second take 3 s.
    EXPECT_EQ(ProgressBar::Line(250, 1000, 2'000'000, 1.0, "lives", 8),
              "[##------]  25%  250/1,000 lives  2.00 M taps/s  3 s left");
    EXPECT_EQ(SimChart::BinWidth(30), 1);
    EXPECT_EQ(SimChart::BinWidth(90), 5);

    LifeSimulator simulator(Shipped());
    SimOptions options;
    // A small study, only large enough to give the chart real results to draw.
    options.Lives = 30;
    options.Players = 10;
    const auto results = SimStudy::Run(simulator, options);
    const ScratchDir dir("sim-chart");
    const auto file = dir / "chart.png";
    std::string error;
    ASSERT_TRUE(SimChart::Write(file.string(), results, "a test", error)) << error;
    // Loading the file back shows that it is a complete image and not just that something was
    // written. The caller owns the surface, hence the free below.
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, SimChart::Width);
    EXPECT_EQ(png->h, SimChart::Height);
    SDL_FreeSurface(png);
    EXPECT_FALSE(SimChart::Write("/nonexistent-dir/chart.png", results, "", error));
    EXPECT_NE(error.find("/nonexistent-dir/chart.png"), std::string::npos);
}

TEST(SimCommandLine, BadInputIsOneClearLineAndAnExitCode) {
    const ScratchDir dir("simcli");
    // A misspelt key must be refused by name; if it were ignored, the run would quietly use the
    // default threshold.
    std::ofstream(dir / "typo.json") << R"({"WithdrawTreshold": 30})";
    std::ofstream(dir / "table.json") << R"({"list": [{"layer": "1", "type": "1_2", "group": "1_3"}]})";
    std::ofstream(dir / "cheap.json") << R"({"WithdrawThreshold": 1})";
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
    // Status 2 stands for a bad argument, 1 for a file that cannot be read or is not accepted, 0
    // for a finished run. The last case shows that a good economy file really takes effect: its
    // threshold of 1 appears in the output.
    const Case cases[] = {
        {"--model greedy", 2, "--lives is needed"},
        {"--lives 0", 2, "--lives needs a number"},
        {"--lives 5 --model clever", 2, "\"clever\""},
        {"--lives 5 --economy " + (dir / "missing.json").string() + " --model greedy", 1,
         "cannot read the economy file"},
        {"--lives 5 --economy " + (dir / "typo.json").string() + " --model greedy", 1, "WithdrawTreshold"},
        {"--lives 5 --table " + (dir / "table.json").string() + " --model greedy", 1, "level table"},
        {"--lives 20 --model greedy --players 10 --economy " + (dir / "cheap.json").string(), 0,
         "withdrawal at 1.00"},
    };
    const std::string tool = std::string(SHELFMATCH_BINARY_DIR) + "/tools/sim/shelfmatch-sim";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto out = dir / "out.txt";
        // Output goes to the file first and errors then follow it there, so the text may come from
        // either. The shell splits the line at spaces, so the paths in it must not contain them.
        const int raw = std::system((tool + " " + c.args + " > " + out.string() + " 2>&1").c_str());
        // std::system returns a wait status, not the exit code: code 2 arrives as 512 on Linux.
        // The code may be taken out only after a normal exit is confirmed.
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
}

}  // namespace
