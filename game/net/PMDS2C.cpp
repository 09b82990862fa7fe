/*
 * Turns the raw texts of a marquee answer into ticker lines in answer order, splitting each and
 * drawing a new player name for it. Without a payload the list stays unset; an empty payload gives
 * an empty list.
 */
#include "game/net/PMDS2C.h"

#include "engine/log/Log.h"
#include "game/net/ListEntry.h"
#include "game/net/PlayerName.h"

void PMDS2C::Init() {
    if (!bizResp) return;
    list.emplace();
    std::string skipped;
    int skippedCount = 0;
    for (const std::string& entry : *bizResp) {
        auto parts = ListEntry::Split(entry);
        if (!parts) {
            // Only the first five bad entries are quoted, each cut to 40 bytes; the count covers
            // them all.
            if (skippedCount++ < 5) skipped += " \"" + entry.substr(0, 40) + "\"";
            continue;
        }
        PMDS2CData line;
        line.Player = "player _" + PlayerName::Next();  // a fresh name per line and answer
        line.Times = std::move(parts->first);
        line.Count = std::move(parts->second);
        list->push_back(std::move(line));
    }
    if (skippedCount)
        engine::Log::Error("PMDS2C: skipped " + std::to_string(skippedCount) +
                           " entries without \"_\":" + skipped);
}
