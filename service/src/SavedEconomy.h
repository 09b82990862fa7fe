// The economy settings as the operator console saves them: every change a new numbered version
// in the database (the latest number under "economy" in meta), so every service process on the
// database answers the game's next request with the same economy. Version 0: nothing saved yet,
// the settings the process was started with apply.
#pragma once

#include "service/src/EconomySettings.h"
#include "service/src/PlayerStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace service {

class SavedEconomy {
public:
    // The latest version, looked up without a transaction (once per request).
    static int64_t Version(PlayerStore& store);
    // The settings of `version`; false (and `error`) when the stored text no longer reads.
    static bool Load(StoreSession& s, int64_t version, EconomySettings& out, std::string& error);
    // Saves `after` as the next version when `seen` is still the latest one, and notes the change
    // (the names that changed, with their old and new values) in the audit trail. Returns the new
    // version, or 0 when another version was saved meanwhile (nothing is saved then).
    static int64_t Save(StoreSession& s, int64_t seen, const EconomySettings& before,
                        const EconomySettings& after, const std::string& person, int64_t now);
    // "Name: old -> new" for every setting that differs (nested ones as "Config.VCount").
    static std::vector<std::string> Changes(const EconomySettings& before, const EconomySettings& after);
};

}  // namespace service
