#include "game/net/RankingS2C.h"

#include "engine/log/Log.h"
#include "game/net/ListEntry.h"
#include "game/net/PlayerName.h"
#include "game/player/UserManager.h"

void RankingS2C::Init() {
    if (!bizResp) return;
    list.emplace();
    // Names belong to positions and are kept in the player record, so a row keeps its name
    // from run to run. Without a record (not loaded yet) they last for this answer only.
    std::vector<std::string> scratch;
    UserManager& users = UserManager::Instance();
    std::vector<std::string>& names = users.UserData ? users.UserData->RankingNames : scratch;
    const std::vector<std::string>& entries = *bizResp;
    const std::size_t namesBefore = names.size();
    std::string skipped;
    int skippedCount = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (names.size() < entries.size()) names.push_back(PlayerName::Next());
        auto parts = ListEntry::Split(entries[i]);
        std::optional<int32_t> level = parts ? ListEntry::Integer(parts->first) : std::nullopt;
        if (!level) {
            if (skippedCount++ < 5) skipped += " \"" + entries[i].substr(0, 40) + "\"";
            continue;
        }
        RankingS2CData row;
        row.Rank = static_cast<int32_t>(i);
        row.Player = "Player_" + names[i];
        row.Level = *level;
        row.GoldGet = parts->second;
        list->push_back(std::move(row));
    }
    // New names are kept at once: made again after a kill, the rows would change names.
    if (users.UserData && names.size() > namesBefore) users.SaveData();
    if (skippedCount)
        engine::Log::Error("RankingS2C: skipped " + std::to_string(skippedCount) +
                           " entries that are not \"level_gold\" with a whole level:" + skipped);
}
