// A real board on the headless runtime: the scene template "scenes/Board" under a scene root
// that runs the puzzle every frame, the shipped level table, a player record in a real store,
// and a host that records what the board asks of the rest of the game. Taps go through the
// pointer input to the cells' buttons; time advances frame by frame on the virtual clock.
#pragma once

#include "engine/input/EventSystem.h"
#include "engine/log/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Template.h"
#include "engine/time/FrameLoop.h"
#include "engine/time/Time.h"
#include "engine/ui/EngineState.h"
#include "engine/ui/UiComponents.h"
#include "game/core/Singleton.h"
#include "game/core/TimeUtils.h"
#include "game/player/UserManager.h"
#include "game/puzzle/MainLogicManager.h"
#include "game/puzzle/PuzzleComponents.h"
#include "game/rules/BoxRules.h"
#include "game/rules/ListUtil.h"
#include "game/tables/TableManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace puzzletest {

// The scene root of these tests: drives the puzzle once per frame, as the game's scene root does.
class BoardRoot : public engine::ComponentT<BoardRoot>, public PuzzleScene {
public:
    void Update(float dt) override { MainLogicManager::Instance().update(dt); }
};

class RecordingHost : public PuzzleHost {
public:
    struct Call {
        std::string What;
        double At = 0;  // game seconds
    };
    std::vector<Call> Calls;
    std::vector<std::array<std::int32_t, 3>> Rewards;  // slot indices of each removal reward
    float CurtainSeconds = 0.5f;

    void Record(std::string what) { Calls.push_back({std::move(what), engine::Time::TimeSinceStart()}); }
    int Count(const std::string& what) const {
        return static_cast<int>(
            std::count_if(Calls.begin(), Calls.end(), [&](const Call& c) { return c.What == what; }));
    }
    const Call* Find(const std::string& what) const {
        for (const auto& c : Calls)
            if (c.What == what) return &c;
        return nullptr;
    }

    void ShowPopTip(int textId) override { Record("PopTip " + std::to_string(textId)); }
    void SetMask(bool isShow, float seconds, const std::string&) override {
        std::ostringstream s;
        s << "SetMask " << (isShow ? "true " : "false ") << seconds;
        Record(s.str());
    }
    void ShowPassLevelSuccessPanel() override { Record("PassLevelSuccessPanel"); }
    void ShowRevivePanel() override { Record("RevivePanel"); }
    void ShowPassLevelFailPanel() override { Record("PassLevelFailPanel"); }
    void RefreshTaskRedPoint() override { Record("RefreshTaskRedPoint"); }
    void RefreshGuidePanel() override { Record("RefreshGuidePanel"); }
    void ChuangLianTween(bool isToCenter, std::function<void()> callback) override {
        Record(isToCenter ? "Curtain close" : "Curtain open");
        engine::Tweens::DelayedCall(CurtainSeconds, std::move(callback));
    }
    void RemovalReward(const std::array<HeZiInfo*, 3>& slots) override {
        Record("RemovalReward");
        Rewards.push_back({slots[0]->Index, slots[1]->Index, slots[2]->Index});
    }
    engine::Node* InstanceTemplate(const std::string& path, engine::Node* parent) override {
        Record("Instance " + path);
        return parent ? parent->CreateChild("vanish") : nullptr;
    }
};

// Error lines about the board, leaving out missing pictures and sounds (art is not the point).
inline std::vector<std::string> BoardErrors(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.Errors())
        if (e.find("no picture at") == std::string::npos && e.find("no sound at") == std::string::npos)
            out.push_back(e);
    return out;
}

// Box contents as letters: kind k shows as 'A' + k - 1, an empty slot as '.'.
inline std::string BoxText() {
    std::string text;
    for (const auto& slot : MainLogicManager::Instance().HeZiInfos)
        text += slot->CellInfo ? static_cast<char>('A' + slot->CellInfo->CellId - 1) : '.';
    return text;
}

class PuzzleTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SingletonRegistry::ResetAll();
        engine::RegisterUiComponents();
        RegisterPuzzleComponents();
        engine::EngineState::Start();
        ListUtil::Seed(20240601);
        engine::Log::SetDevEnabled(false);  // the save traces would drown the output
        FrameDt = 1.f / 60;
        // The game clock follows the virtual frame clock, so "newest" means later in the game.
        TimeUtils::SetClock([] {
            return std::chrono::system_clock::time_point(std::chrono::milliseconds(
                1'700'000'000'000LL + static_cast<std::int64_t>(engine::Time::TimeSinceStart() * 1000)));
        });

        _dataDir = std::filesystem::temp_directory_path() /
                   ("shelfmatch-puzzle-" + std::to_string(::getpid()) + "-" + std::to_string(++s_runs));
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        auto& users = UserManager::Instance();
        users.OpenStore(_dataDir);
        users.UserData.emplace();
        LoadLevelTable();
        BuildScene();
    }

    void TearDown() override {
        TimeUtils::SetClock({});
        engine::EngineState::Reset();
        game::SingletonRegistry::ResetAll();
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }

    // A clean game for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
    }

    // The game started again on the same stored settings: a fresh process state, the player
    // record read back from the store, and the scene built anew.
    void Reboot() {
        const auto stored = UserManager::Instance().Store().Get(UserManager::StoreKey);
        ASSERT_TRUE(stored.has_value()) << "nothing was saved";
        engine::EngineState::Restart();
        game::SingletonRegistry::ResetAll();
        auto& users = UserManager::Instance();
        users.OpenStore(_dataDir);
        users.UserData = UserData::FromText(*stored);
        ASSERT_TRUE(users.UserData.has_value());
        LoadLevelTable();
        BuildScene();
    }

    static engine::FrameLoop& Loop() { return engine::FrameLoop::Instance(); }
    static MainLogicManager& Core() { return MainLogicManager::Instance(); }
    static UserData& User() { return *UserManager::Instance().UserData; }

    static void LoadLevelTable(const std::string& json = "") {
        std::string text = json;
        if (text.empty()) {
            std::ifstream in(std::string(SHELFMATCH_SOURCE_DIR) + "/content/tables/level.json");
            std::stringstream s;
            s << in.rdbuf();
            text = s.str();
        }
        auto table = std::make_unique<LevelTable>(LevelTable::Parse(text));
        table->Init();
        TableManager::Instance().LevelTable = std::move(table);
    }

    // The scene as the game has it: the board template under the scene root component.
    void BuildScene() {
        engine::Node* game = Loop().Scene()->CreateChild("Game");
        game->StretchToParent();  // as in the main scene: the board fills the canvas
        Root = game->AddComponent<BoardRoot>();
        engine::Node* board = engine::Templates::Instantiate("scenes/Board", game);
        ASSERT_NE(board, nullptr) << "scenes/Board did not load";
        ASSERT_TRUE(Root->BindBoard(*board));
        Host = std::make_shared<RecordingHost>();
        Core().SetHost(Host);
        Core().Game = Root;
    }

    // Lays out `level` as start-up does (restoring UserData.CellInfos when it fits).
    void StartAt(int level) {
        User().Level = level;
        Core().Init();
        Loop().RunFrames(1);
    }

    // Kinds of the cells of a level-1 board by cell index, as letters ("AABBB...").
    static void SetKinds(const std::string& letters) {
        auto& cells = Core().CellInfos;
        ASSERT_LE(letters.size(), cells.size());
        for (std::size_t i = 0; i < letters.size(); ++i)
            Core().SetCellId(cells[i].get(), letters[i] - 'A' + 1);
    }

    static bool Flying() { return !Core().IsCanClickCell(); }
    static bool Settled() {
        if (Flying()) return false;
        for (const auto& s : Core().HeZiInfos)
            if (s->CellInfo && s->IsMove) return false;
        for (const auto& z : Core().ZhuoZiInfos)
            if (z->CellInfo && z->IsRemove) return false;
        return true;
    }
    static void RunUntilSettled(double maxSeconds = 5) {
        ASSERT_TRUE(Loop().RunUntil(Settled, maxSeconds, FrameDt)) << "the box never came to rest";
    }

    static engine::Vec2 ScreenOf(const CellInfo& cell) {
        const engine::Vec3 w = cell.Cell->WorldPosition();
        return engine::DrawList::ScreenFromWorld().Apply({w.X, w.Y});
    }

    // A finger on the cell: the press and release go through the pointer input to its button.
    // Returns whether the cell left for the box.
    static bool Tap(CellInfo* cell) {
        if (!cell || !cell->Cell) return false;
        engine::EventSystem::Instance().Tap(ScreenOf(*cell));
        Loop().RunFrames(2, FrameDt);
        return cell->HeZiInfo != nullptr;
    }
    static bool TapAndLand(CellInfo* cell) {
        const bool went = Tap(cell);
        Loop().RunUntil([] { return !Flying(); }, 5, FrameDt);
        return went;
    }

    // Cells a player could tap now: shown, uncovered, on the shelf or on the table.
    static std::vector<CellInfo*> Tappable() {
        std::vector<CellInfo*> out;
        for (const auto& c : Core().CellInfos) {
            if (!c->IsActive || c->HeZiInfo || !c->Cell || !c->Cell->ActiveInHierarchy()) continue;
            if (!c->CellImage || c->CellImage->GetColor().R < 0.9f) continue;
            out.push_back(c.get());
        }
        return out;
    }

    // A player's choice: a kind the box already holds twice, then once, then the most common
    // kind in reach; nullptr when nothing can be tapped.
    static CellInfo* Choose() {
        const auto cells = Tappable();
        if (cells.empty()) return nullptr;
        std::map<std::int32_t, int> inBox;
        for (const auto& s : Core().HeZiInfos)
            if (s->CellInfo) ++inBox[s->CellInfo->CellId];
        std::map<std::int32_t, int> inReach;
        for (auto* c : cells)
            ++inReach[c->CellId];
        CellInfo* best = nullptr;
        int bestScore = -1;
        for (auto* c : cells) {
            const int score = inBox[c->CellId] * 100 + inReach[c->CellId];
            if (score > bestScore) {
                best = c;
                bestScore = score;
            }
        }
        return best;
    }

    // What must hold whenever the box is at rest.
    static void ExpectInvariants(const std::string& when) {
        SCOPED_TRACE(when);
        auto& core = Core();
        std::set<const CellInfo*> placed;
        for (const auto& s : core.HeZiInfos) {
            if (!s->CellInfo) continue;
            EXPECT_TRUE(s->CellInfo->IsActive) << "box slot " << s->Index << " holds a gone cell";
            EXPECT_EQ(s->CellInfo->HeZiInfo, s.get()) << "box slot " << s->Index << " and its cell disagree";
            EXPECT_TRUE(placed.insert(s->CellInfo).second) << "a cell is in two slots";
        }
        for (const auto& z : core.ZhuoZiInfos) {
            if (!z->CellInfo) continue;
            EXPECT_TRUE(z->CellInfo->IsActive);
            EXPECT_EQ(z->CellInfo->ZhuoZiInfo, z.get())
                << "table slot " << z->Index << " and its cell disagree";
            EXPECT_TRUE(placed.insert(z->CellInfo).second) << "a cell is in two slots";
        }
        std::map<std::pair<int, int>, int> shownPerStack;
        for (const auto& c : core.CellInfos) {
            if (!c->IsActive) {
                EXPECT_FALSE(c->Cell) << "gone cell " << c->Index << " still has its object";
                EXPECT_EQ(c->HeZiInfo, nullptr);
                EXPECT_EQ(c->ZhuoZiInfo, nullptr);
                continue;
            }
            ASSERT_TRUE(c->Cell) << "cell " << c->Index << " has no object";
            if (c->HeZiInfo) {
                EXPECT_EQ(c->HeZiInfo->CellInfo, c.get()) << "cell " << c->Index;
            }
            if (c->ZhuoZiInfo) {
                EXPECT_EQ(c->ZhuoZiInfo->CellInfo, c.get()) << "cell " << c->Index;
            }
            EXPECT_FALSE(c->HeZiInfo && c->ZhuoZiInfo) << "cell " << c->Index << " in box and on table";
            if (!c->HeZiInfo && !c->ZhuoZiInfo) {
                // On the shelf: looks covered exactly when something on the shelf is over it.
                if (c->Cell->ActiveSelf()) {
                    ++shownPerStack[{c->GroupInfo->Index, c->GroupIndex}];
                    const bool white = c->CellImage->GetColor().R > 0.9f;
                    EXPECT_EQ(white, c->IsUncovered()) << "cell " << c->Index << " looks wrong";
                }
            }
        }
        for (const auto& [stack, shown] : shownPerStack)
            EXPECT_LE(shown, 4) << "stack shows more than four";
        const auto kinds = [&] {
            std::vector<std::int32_t> k;
            for (const auto& s : core.HeZiInfos)
                k.push_back(s->CellInfo ? s->CellInfo->CellId : 0);
            return k;
        }();
        const auto filled = BoxRules::FilledFromLeft(kinds);
        for (std::size_t i = static_cast<std::size_t>(filled); i < kinds.size(); ++i)
            EXPECT_EQ(kinds[i], 0) << "box has a gap: " << BoxText();
        EXPECT_EQ(BoxRules::FindTriple(kinds), -1) << "a triple stands in the box: " << BoxText();
        bool gap = false;
        for (const auto& z : core.ZhuoZiInfos) {
            if (!z->CellInfo) {
                gap = true;
            } else {
                EXPECT_FALSE(gap) << "table has a gap";
            }
        }
    }

    static inline float FrameDt = 1.f / 60;  // seconds per frame of the taps' frame loop

    BoardRoot* Root = nullptr;
    std::shared_ptr<RecordingHost> Host;

private:
    std::filesystem::path _dataDir;
    static inline int s_runs = 0;
};

}  // namespace puzzletest
