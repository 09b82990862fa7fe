// The simulator: its player models keep the board sound and play as described, lives replay from
// their seeds, the economy pays what the service's rules pay, and the command line refuses bad
// input with one clear line.
#include "game/puzzle/rules/BoardDeal.h"
#include "tests/game/puzzle/rules/BoardInvariants.h"
#include "tests/game/puzzle/rules/ShippedLevelTable.h"
#include "tools/sim/EconomyModel.h"
#include "tools/sim/LifeSimulator.h"
#include "tools/sim/ProgressBar.h"
#include "tools/sim/SimChart.h"
#include "tools/sim/SimStudy.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

SimLevel Shipped() {
    const auto table = ShippedLevelTable::Load();
    return {table.rows, table.layerCount, 7};
}

TEST(SimPlayer, EveryModelKeepsTheBoardSoundAndOnlyTapsWhatCanBeTapped) {
    const SimLevel level = Shipped();
    for (SimModel model : {SimModel::Random, SimModel::Greedy, SimModel::GreedyTools}) {
        SCOPED_TRACE(std::string(SimModelName(model)));
        for (std::uint64_t seed = 0; seed < 5; ++seed) {
            PuzzleRandom random(seed);
            Board::Settings s;
            auto cells = BoardDeal::LevelTable(level.Rows, level.LayerCount, random);
            s.GroupCount = BoardDeal::GroupsNeeded(cells);
            Board board(s, std::move(cells));
            SimPlayer player(model);
            SimPlayer::Tools tools;
            for (int step = 0; step < 2000 && !board.IsFail(); ++step) {
                const auto move = player.Next(board, tools, random);
                if (move.What == SimPlayer::Action::Stop) break;
                if (move.What == SimPlayer::Action::Tap) {
                    ASSERT_EQ(board.CanTap(move.Cell), Board::Refusal::None) << "step " << step;
                    board.Tap(move.Cell, step, random);
                } else {
                    ASSERT_EQ(model, SimModel::GreedyTools) << "only this model uses tools";
                    ASSERT_EQ(board.UsableSlots() - board.HeZiCellCount(), 1)
                        << "a tool only to save the box";
                    if (move.What == SimPlayer::Action::Remove) tools.Remove = !board.Remove().Accepted();
                    if (move.What == SimPlayer::Action::Undo) tools.Undo = !board.UndoNow().Accepted();
                    if (move.What == SimPlayer::Action::Refresh)
                        tools.Refresh = !board.Refresh(random).Accepted;
                }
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
        cells[i].Kind = kinds[i] - 'A' + 1;
        cells[i].Group = i;
    }
    Board::Settings s;
    s.Level = 1;
    s.GroupCount = 4;
    Board board(s, cells);
    PuzzleRandom random(1);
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
            const SimLife a = simulator.Play(model, 7, life);
            const SimLife b = simulator.Play(model, 7, life);
            ASSERT_EQ(a.Taps, b.Taps);
            ASSERT_EQ(a.Triples, b.Triples);
            EXPECT_EQ(a.Why, SimLife::End::BoxFull) << "level 3 refills: its lives end in a full box";
            EXPECT_EQ(a.Revived, model == SimModel::GreedyTools);
            // Every tap is a cell into the box; at the end the box is full, the rest cleared in threes
            // (a revive sends up to three to the table, a Remove tool three more).
            EXPECT_GE(a.Taps, 3 * a.Triples + 7);
            triples[static_cast<int>(model)] += a.Triples;
        }
    }
    EXPECT_LT(triples[0], triples[1]);
    EXPECT_LT(triples[1], triples[2]);
}

TEST(EconomyModel, PaysWhatTheServicesRulesPay) {
    service::EconomySettings settings;  // 0.50 a triple at first, halving every 20.00, offers of 10 triples
    EconomyModel economy(settings);
    EconomyModel::Player p;
    // Triples 1 to 4 pay nothing yet; the 5th asks for an offer of 10 x 0.50 and its claim credits
    // the five at 0.50: 7.50.
    EXPECT_EQ(economy.PlayLife(p, 4, false), 0);
    EXPECT_EQ(economy.PlayLife(p, 1, false), 750);
    // At 7.50 a triple is worth 0.50 x 2^(-7.5/20) = 0.39: five of them and an offer of ten.
    EXPECT_EQ(economy.PlayLife(p, 5, false), 15 * 39);
    EXPECT_EQ(p.Balance, 1335);
    EXPECT_EQ(p.OffersToday, 2);

    // After the day's offers, triples wait for the next day's first claim (at most 500 a report).
    settings.SpecialRewardsPerDay = 1;
    settings.GoldHalvingBalance = 0;  // a flat 0.50
    EconomyModel capped(settings);
    EconomyModel::Player q;
    EXPECT_EQ(capped.PlayLife(q, 10, false), 750);  // the 10th triple gets no offer: 5 wait
    EXPECT_EQ(q.Unreported, 5);
    capped.NewDay(q);
    EXPECT_EQ(capped.PlayLife(q, 5, false), 10 * 50 + 500);
    EXPECT_EQ(q.Unreported, 0);

    // A won board reports the level: its triples and the level bonus; FPOP1 0 asks for nothing.
    settings.Config.FPOP1 = 0;
    EconomyModel reports(settings);
    EconomyModel::Player r;
    EXPECT_EQ(reports.PlayLife(r, 7, false), 0);
    EXPECT_EQ(reports.PlayLife(r, 2, true), 9 * 50 + 20);
    EXPECT_EQ(r.LevelTriples, 0);
    EXPECT_FALSE(reports.CanWithdraw(r));
}

TEST(SimStudy, SummariesAndTheDaysToWithdraw) {
    struct Case {
        std::vector<std::int64_t> values;
        std::int64_t p10, median, p90;
        double mean;
    };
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
    EXPECT_EQ(none.NeverWithdraw, 20);
    EXPECT_GT(none.DaysToWithdraw.Median, options.MaxDays);
}

TEST(SimOutput, TheProgressLineAndTheChart) {
    EXPECT_EQ(ProgressBar::Thousands(1234567), "1,234,567");
    EXPECT_EQ(ProgressBar::Thousands(999), "999");
    EXPECT_EQ(ProgressBar::Line(250, 1000, 2'000'000, 1.0, "lives", 8),
              "[##------]  25%  250/1,000 lives  2.00 M taps/s  3 s left");
    EXPECT_EQ(SimChart::BinWidth(30), 1);
    EXPECT_EQ(SimChart::BinWidth(90), 5);

    LifeSimulator simulator(Shipped());
    SimOptions options;
    options.Lives = 30;
    options.Players = 10;
    const auto results = SimStudy::Run(simulator, options);
    const auto file =
        std::filesystem::temp_directory_path() / ("shelfmatch-sim-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(SimChart::Write(file.string(), results, "a test", error)) << error;
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, SimChart::Width);
    EXPECT_EQ(png->h, SimChart::Height);
    SDL_FreeSurface(png);
    std::filesystem::remove(file);
    EXPECT_FALSE(SimChart::Write("/nonexistent-dir/chart.png", results, "", error));
    EXPECT_NE(error.find("/nonexistent-dir/chart.png"), std::string::npos);
}

TEST(SimCommandLine, BadInputIsOneClearLineAndAnExitCode) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("shelfmatch-simcli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "typo.json") << R"({"WithdrawTreshold": 30})";
    std::ofstream(dir / "table.json") << R"({"list": [{"layer": "1", "type": "1_2", "group": "1_3"}]})";
    std::ofstream(dir / "cheap.json") << R"({"WithdrawThreshold": 1})";
    struct Case {
        std::string args;
        int status;
        const char* says;
    };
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
        const int raw = std::system((tool + " " + c.args + " > " + out.string() + " 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.status);
        std::ifstream in(out);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
