// Random play on the pure board never breaks it: taps, landings and the flights back in any
// order, the three tools at any moment (also while a cell is in the air), and a saved copy taken
// at rest that reads back to the same board. Boards: the fixed boards of levels 1 and 2 and the
// shipped level-3 table.
#include "game/rules/Board.h"
#include "game/rules/BoardDeal.h"
#include "tests/game/rules/BoardInvariants.h"
#include "tests/game/rules/ShippedLevelTable.h"

#include <gtest/gtest.h>

namespace {

Board Deal(std::int32_t level, PuzzleRandom& random) {
    Board::Settings s;
    s.Level = level;
    s.UsableSlots = 7 + random.Range(0, 2);
    if (level >= 3) {
        static const ShippedLevelTable table = ShippedLevelTable::Load();
        auto cells = BoardDeal::LevelTable(table.rows, table.layerCount, random);
        s.GroupCount = BoardDeal::GroupsNeeded(cells);
        return Board(s, std::move(cells));
    }
    auto cells = BoardDeal::FixedBoard(level, random);
    s.GroupCount = 9;
    return Board(s, std::move(cells));
}

// One random step: what a player, the game's flights and its tools could do next.
std::string Step(Board& b, PuzzleRandom& random, std::int64_t& time) {
    const int pick = random.Range(0, 100);
    // A flight under way ends, most of the time.
    for (std::int32_t s = 0; s < static_cast<std::int32_t>(b.Box().size()); ++s) {
        const auto move = b.Box()[static_cast<std::size_t>(s)].Move;
        if (move == Board::Flight::None || pick >= 80) continue;
        if (move == Board::Flight::In) {
            const auto land = b.Land(s);
            if (land.Cell == Board::None) return "a cell in the air did not land";
        } else {
            if (b.EndReturn(s).Cell == Board::None) return "a cell flying back did not arrive";
        }
        return {};
    }
    if (pick < 84) {
        b.Undo();
    } else if (pick < 88) {
        b.Remove();
    } else if (pick < 90) {
        b.Refresh(random);
    } else {
        // A tap on any cell at all: refused ones must change nothing.
        const std::int32_t cell = random.Range(0, b.CellCount());
        const Board before = b;
        const auto insert = b.Insert(cell, time += 7, random);
        if (!insert.Accepted() && !(b == before)) return "a refused tap changed the board";
        if (insert.Accepted() && before.CanTap(cell) != Board::Refusal::None) return "a refused cell went in";
    }
    return {};
}

TEST(BoardProperty, RandomPlayAndToolsNeverBreakTheBoard) {
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        PuzzleRandom random(seed);
        const std::int32_t level = 1 + static_cast<std::int32_t>(seed % 3);
        Board b = Deal(level, random);
        std::int64_t time = 0;
        for (int step = 0; step < 1500 && !b.IsSuccess(); ++step) {
            std::string fault = Step(b, random, time);
            if (fault.empty()) fault = BoardFault(b);
            ASSERT_EQ(fault, "") << "seed " << seed << " level " << level << " step " << step << ", box "
                                 << BoxLetters(b);
            // At rest, the saved form reads back to the same cells.
            if (step % 97 == 0 && b.IsCanClickCell()) {
                const auto text = SavedBoard::Write(b.ToSaved());
                const auto& st = b.GetSettings();
                const Board back =
                    Board::FromSaved(st, SavedBoard::Read(text, {st.GroupCount, st.BoxSlots, st.TableSlots}));
                ASSERT_EQ(back.Cells(), b.Cells()) << "seed " << seed << " step " << step;
                ASSERT_EQ(back.Table(), b.Table());
                ASSERT_EQ(back.BoxKinds(), b.BoxKinds());
            }
            if (b.IsFail() && b.IsCanClickCell() && random.Range(0, 4) == 0) b.Remove();  // a revive
        }
    }
}

TEST(BoardProperty, OneSeedAndOneSequenceOfMovesGiveOneBoard) {
    for (std::uint64_t seed = 100; seed < 110; ++seed) {
        Board boards[2];
        for (auto& b : boards) {
            PuzzleRandom random(seed);
            b = Deal(3, random);
            std::int64_t time = 0;
            for (int step = 0; step < 400; ++step)
                ASSERT_EQ(Step(b, random, time), "");
        }
        EXPECT_TRUE(boards[0] == boards[1]) << "seed " << seed;
    }
}

}  // namespace
