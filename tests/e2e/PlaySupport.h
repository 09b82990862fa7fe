// What the end-to-end tests of the play screen share: a fresh data folder, the parts of the
// automation state, a careful player's next tap, the tutorial played through, and the stored
// player record edited between runs (coins for a purchase, a level to start on).
#pragma once

#include "GameProcess.h"

#include "engine/store/SettingsStore.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace play {

// A fresh data folder, removed when the test ends however it ends.
inline ScratchDir TempDir(const std::string& name) {
    return ScratchDir("e2e-" + name);
}

inline nlohmann::json State(GameProcess& game, const std::string& part) {
    return game.Send("state " + part)["state"][part];
}
inline nlohmann::json Board(GameProcess& game) {
    return State(game, "board");
}
inline nlohmann::json Player(GameProcess& game) {
    return State(game, "player");
}
inline nlohmann::json Panels(GameProcess& game) {
    return State(game, "panels");
}
inline bool IsOpen(GameProcess& game, const std::string& panel) {
    const nlohmann::json panels = Panels(game);
    for (auto& p : panels["open"])
        if (p == panel) return true;
    return false;
}
// Waits for the service and the host (virtual time runs ahead of real answers).
inline void Settle(GameProcess& game) {
    auto answer = game.Send("settle 20");
    ASSERT_TRUE(answer.value("settled", false)) << answer.dump();
}
// Runs the game until `condition` holds ("panel NAME [open|closed]", "tip ID", "level N", then
// at most SECONDS of game time: the automation port's until); fails the test when it did not.
inline void Until(GameProcess& game, const std::string& condition) {
    auto answer = game.Send("until " + condition);
    ASSERT_TRUE(answer.value("ok", false)) << answer.dump();
}
// Text rows of the pop tips on screen.
inline std::vector<int> PopTipIds(GameProcess& game) {
    std::vector<int> ids;
    const nlohmann::json panels = Panels(game);
    for (auto& t : panels["popTips"])
        ids.push_back(t["id"]);
    return ids;
}

// The next cell a careful player taps: an uncovered one on the shelf or the table, of the kind
// the box holds most of.
inline int NextTap(const nlohmann::json& board) {
    std::map<int, int> inBox;
    for (int id : board["box"])
        if (id) ++inBox[id];
    int best = -1, bestScore = -1;
    for (auto& c : board["cells"]) {
        if (c["Box"] != -1 || c["Covered"] || !c["Shown"]) continue;
        int score = inBox[c["CellId"].get<int>()];
        if (score > bestScore) best = c["Index"], bestScore = score;
    }
    return best;
}
// Taps cell `index` through the real pointer path and lets it land.
inline void TapCell(GameProcess& game, int index) {
    auto tap = game.Send("tapcell " + std::to_string(index));
    ASSERT_TRUE(tap.value("ok", false)) << tap.dump();
    game.Send("wait 0.7");
}
// Plays the tutorial of level 1 as a new player does: three guided taps, the result, and a tap on
// the withdrawal button (which leaves the guide and opens the withdrawal screen; the player
// closes it to play on, unless `keepWithdrawalOpen`).
inline void PlayTutorial(GameProcess& game, bool keepWithdrawalOpen = false) {
    for (int i = 0; i < 3; ++i) {
        auto guide = Board(game)["guideCell"];
        ASSERT_TRUE(guide.is_number()) << "no cell to guide to at step " << i;
        TapCell(game, guide);
    }
    game.Send("wait 2.2");
    ASSERT_EQ(Player(game)["GuideIndex"], 4);
    ASSERT_TRUE(game.Send("tap Main/UI/Layer2/GuidePanel/Mask/MaskRect/Button").value("ok", false));
    game.Send("wait 0.5");
    if (keepWithdrawalOpen) return;
    ASSERT_TRUE(game.Send("tap Main/UI/Layer2/GoldGetPanel/main/CloseBtn").value("ok", false));
    game.Send("wait 0.5");
}
// Clears the level being played by careful taps; false when the box filled up.
inline bool ClearLevel(GameProcess& game, int maxTaps = 200) {
    nlohmann::json board = Board(game);
    for (int taps = 0; taps < maxTaps && !board["success"].get<bool>(); ++taps) {
        if (board["fail"].get<bool>()) return false;
        int index = NextTap(board);
        if (index < 0) return false;
        TapCell(game, index);
        board = Board(game);
    }
    return board["success"].get<bool>();
}

// Changes the stored player record while the game is not running.
inline void EditRecord(const std::filesystem::path& dataDir,
                       const std::function<void(nlohmann::json&)>& edit) {
    engine::SettingsStore store;
    ASSERT_TRUE(store.OpenInDir(dataDir));
    const std::string text = store.GetString("UserData");
    ASSERT_FALSE(text.empty()) << "no stored record";
    auto record = nlohmann::json::parse(text);
    edit(record);
    store.Set("UserData", record.dump());
    ASSERT_TRUE(store.Save());
}

// A player past the tutorial, registered with the embedded service, with `edit` applied.
inline void NewPlayer(const std::filesystem::path& dataDir,
                      const std::function<void(nlohmann::json&)>& edit) {
    {
        GameProcess game(dataDir);
        ASSERT_TRUE(game.Ready());
        Settle(game);
        game.Send("quit");
        game.Wait();
    }
    EditRecord(dataDir, [&](nlohmann::json& r) {
        r["GuideIndex"] = 6;
        edit(r);
    });
}

}  // namespace play
