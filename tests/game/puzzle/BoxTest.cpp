// Taps into the box on a real level-1 board: where cells go, triples, the level's end.
#include "tests/game/puzzle/PuzzleFixture.h"

#include "game/audio/AudioManager.h"

#include <nlohmann/json.hpp>

namespace puzzletest {
namespace {

// Cells in box slots in the board text last written to the stored settings.
int StoredBoxCells() {
    const auto stored = UserManager::Instance().Store().Get(UserManager::StoreKey);
    if (!stored) return -1;
    const auto record = nlohmann::json::parse(*stored);
    const auto board = nlohmann::json::parse(record.at("CellInfos").get<std::string>());
    int n = 0;
    for (const auto& cell : board)
        n += cell.at("HeZiInfo").is_null() ? 0 : 1;
    return n;
}

class BoxTest : public PuzzleTest {};

TEST_F(BoxTest, TappedCellsGoNextToTheirKindAndThreeAlikeVanishWhenTheCellLands) {
    struct Case {
        const char* name;
        const char* kinds;  // the 15 cells of level 1, by index
        std::vector<int> before;
        int tap;
        const char* marked;  // box right after the tap: which slots carry the triple mark
        const char* after;   // box once everything has landed and slid
        int clears;
    };
    const Case cases[] = {
        {"A B C + B", "ABCBDEFGHIJKLMN", {0, 1, 2}, 3, "........", "ABBC....", 0},
        {"A B B + B", "ABBBDEFGHIJKLMN", {0, 1, 2}, 3, ".xxx....", "A.......", 1},
        {"A A C D + A", "AACDAEFGHIJKLMN", {0, 1, 2, 3}, 4, "xxx.....", "CD......", 1},
        {"A + new kind", "ABCDEFGHIJKLMNO", {0}, 1, "........", "AB......", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartAt(1);
        SetKinds(c.kinds);
        for (int i : c.before)
            ASSERT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
        RunUntilSettled();
        CellInfo* tapped = Core().CellInfos[static_cast<std::size_t>(c.tap)].get();
        ASSERT_TRUE(Tap(tapped));
        std::string marked;
        for (const auto& s : Core().HeZiInfos)
            marked += s->IsNull && s->CellInfo ? 'x' : '.';
        EXPECT_EQ(marked, c.marked);
        EXPECT_TRUE(tapped->IsActive) << "nothing vanishes before the cell lands";
        RunUntilSettled();
        EXPECT_EQ(BoxText(), c.after);
        EXPECT_EQ(User().TotalRemoveTimes, c.clears);
        EXPECT_EQ(User().CurrentLevelRemoveTimes, c.clears);
        EXPECT_EQ(Host->Count("Instance spin/RemoveSkeletonAnimation"), 3 * c.clears);
        EXPECT_EQ(Host->Count("RemovalReward"), c.clears);
        EXPECT_EQ(Host->Count("RefreshTaskRedPoint"), c.clears);
        EXPECT_EQ(AudioManager::Instance().ComboCount(), c.clears);
        // Every resting cell sits on its slot's landing point, as a child of the slot.
        for (const auto& s : Core().HeZiInfos) {
            if (!s->CellInfo) continue;
            EXPECT_EQ(s->CellInfo->Cell->Parent(), s->HeZiObject.Get()) << "slot " << s->Index;
            EXPECT_LT(engine::Vec3::Distance(s->CellInfo->Cell->WorldPosition(), s->LandingPoint()), 0.001f)
                << "slot " << s->Index;
        }
        ExpectInvariants(c.name);
    }
}

TEST_F(BoxTest, TheTripleIsClearedAtTheSlotsItFilledAndTheRewardSeesThem) {
    StartAt(1);
    SetKinds("ABBBDEFGHIJKLMN");
    for (int i : {0, 1, 2, 3})
        ASSERT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
    RunUntilSettled();
    ASSERT_EQ(Host->Rewards.size(), 1u);
    EXPECT_EQ(Host->Rewards[0], (std::array<std::int32_t, 3>{1, 2, 3}));
    for (int i : {1, 2, 3}) {
        EXPECT_FALSE(Core().CellInfos[static_cast<std::size_t>(i)]->IsActive);
        EXPECT_FALSE(Core().CellInfos[static_cast<std::size_t>(i)]->Cell);
    }
    // The vanish animations go 2 s later.
    const auto vanishing = [] {
        int n = 0;
        for (const auto& s : Core().HeZiInfos)
            n += s->HeZiObject->Find("vanish") ? 1 : 0;
        return n;
    };
    EXPECT_EQ(vanishing(), 3);
    Loop().RunSeconds(2.1);
    EXPECT_EQ(vanishing(), 0);
}

TEST_F(BoxTest, AFullBoxEndsTheLevelWithTheReviveOfferOnceThenTheFailPanel) {
    struct Case {
        bool reviveUsed;
        const char* panel;
        int storedBoxCells;  // the full box is kept either way: a kill cannot undo the loss
    };
    const Case cases[] = {{false, "RevivePanel", 7}, {true, "PassLevelFailPanel", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        Restart();
        StartAt(1);
        User().IsRevive = c.reviveUsed;
        SetKinds("ABCDEFGHIJKLMNO");
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
        EXPECT_FALSE(Core().IsFail());
        ASSERT_TRUE(Tap(Core().CellInfos[6].get()));
        // While the seventh is in the air, taps do nothing.
        CellInfo* other = Core().CellInfos[7].get();
        engine::EventSystem::Instance().Tap(ScreenOf(*other));
        Loop().RunFrames(2);
        EXPECT_EQ(other->HeZiInfo, nullptr);
        EXPECT_EQ(Host->Count("PopTip 65"), 0);
        RunUntilSettled();
        EXPECT_TRUE(Core().IsFail());
        EXPECT_EQ(BoxText(), "ABCDEFG.");
        EXPECT_EQ(Host->Count(c.panel), 1);
        EXPECT_EQ(Host->Count("PassLevelSuccessPanel"), 0);
        EXPECT_EQ(StoredBoxCells(), c.storedBoxCells);
        // A tap on a full box is refused with the "box full" tip and changes nothing.
        engine::EventSystem::Instance().Tap(ScreenOf(*other));
        Loop().RunFrames(2);
        EXPECT_EQ(other->HeZiInfo, nullptr);
        EXPECT_EQ(Host->Count("PopTip 65"), 1);
    }
}

TEST_F(BoxTest, TheLastTripleWinsWithTheMaskAndTheSuccessPanelALittleLater) {
    StartAt(1);
    SetKinds("AAABBBCCCDDDEEE");
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(TapAndLand(Core().CellInfos[static_cast<std::size_t>(i)].get()));
    RunUntilSettled();
    EXPECT_EQ(Host->Count("SetMask true 2"), 0);
    ASSERT_TRUE(Tap(Core().CellInfos[14].get()));
    ASSERT_TRUE(Loop().RunUntil([] { return Core().IsSuccess(); }, 5));
    const double landed = engine::Time::TimeSinceStart();
    const auto* mask = Host->Find("SetMask true 2");
    ASSERT_NE(mask, nullptr);
    EXPECT_DOUBLE_EQ(mask->At, landed);
    EXPECT_EQ(Host->Count("PassLevelSuccessPanel"), 0);
    Loop().RunSeconds(1.4);
    EXPECT_EQ(Host->Count("PassLevelSuccessPanel"), 0);
    Loop().RunSeconds(0.2);
    const auto* panel = Host->Find("PassLevelSuccessPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NEAR(panel->At - landed, 1.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(User().TotalRemoveTimes, 5);
    EXPECT_EQ(Host->Count("RevivePanel"), 0);
}

TEST_F(BoxTest, FlightsAndSlidesTakeTheSameTimeAtAnyFrameRate) {
    double took[2] = {};
    const float rates[2] = {1.f / 30, 1.f / 120};
    for (int r = 0; r < 2; ++r) {
        Restart();
        StartAt(1);
        CellInfo* cell = Core().CellInfos[14].get();  // the far end of the shelf
        const double start = engine::Time::TimeSinceStart();
        ASSERT_TRUE(Tap(cell));
        ASSERT_TRUE(Loop().RunUntil([] { return !Flying(); }, 5, rates[r]));
        took[r] = engine::Time::TimeSinceStart() - start;
    }
    // Distance / 300 units per second, to within a frame of the slower rate.
    EXPECT_NEAR(took[0], took[1], 1.0 / 30 + 2.0 / 60);
    EXPECT_GT(took[1], 0.05);
}

}  // namespace
}  // namespace puzzletest
