#include "service/src/SavedEconomy.h"

#include "service/src/Oversight.h"

#include <nlohmann/json.hpp>

namespace service {
namespace {

using Json = nlohmann::ordered_json;

void Flatten(const Json& object, const std::string& prefix, std::vector<std::pair<std::string, Json>>& out) {
    for (const auto& [key, value] : object.items()) {
        if (value.is_object())
            Flatten(value, prefix + key + ".", out);
        else
            out.emplace_back(prefix + key, value);
    }
}

}  // namespace

int64_t SavedEconomy::Version(PlayerStore& store) {
    int64_t version = 0;
    store.Peek([&](SqlConnection& sql) {
        SqlRows rows = sql.Query("SELECT value FROM meta WHERE key = $1", {"economy"});
        version = rows.Empty() ? 0 : rows.Int(0, 0);
    });
    return version;
}

bool SavedEconomy::Load(StoreSession& s, int64_t version, EconomySettings& out, std::string& error) {
    SqlRows rows = s.Sql().Query("SELECT settings FROM economy WHERE version = $1", {version});
    if (rows.Empty()) {
        error = "economy settings version " + std::to_string(version) + " is missing";
        return false;
    }
    EconomySettings read;
    if (!EconomySettings::FromJsonText(rows.Text(0, 0), read, error)) return false;
    out = std::move(read);
    return true;
}

std::vector<std::string> SavedEconomy::Changes(const EconomySettings& before, const EconomySettings& after) {
    std::vector<std::pair<std::string, Json>> was, is;
    Flatten(Json::parse(before.ToJsonText()), "", was);
    Flatten(Json::parse(after.ToJsonText()), "", is);
    std::vector<std::string> changes;
    for (size_t i = 0; i < is.size() && i < was.size(); ++i)
        if (was[i].second != is[i].second)
            changes.push_back(is[i].first + ": " + was[i].second.dump() + " -> " + is[i].second.dump());
    return changes;
}

int64_t SavedEconomy::Save(StoreSession& s, int64_t seen, const EconomySettings& before,
                           const EconomySettings& after, const std::string& person, int64_t now) {
    SqlConnection& sql = s.Sql();
    // One number after another, whichever process saves: the meta row is the lock, and a change
    // made on an older version than the latest is refused rather than undoing the latest.
    SqlRows next = sql.Query(
        "UPDATE meta SET value = value + 1 WHERE key = $1 AND value = $2 RETURNING value", {"economy", seen});
    if (next.Empty()) return 0;
    int64_t version = next.Int(0, 0);
    sql.Exec("INSERT INTO economy (version, settings, made, actor) VALUES ($1, $2, $3, $4)",
             {version, after.ToJsonText(), now, person});
    std::string detail = "version " + std::to_string(version);
    for (const auto& change : Changes(before, after))
        detail += "; " + change;
    Oversight::Audit(sql, now, person, "settings", std::nullopt, std::nullopt, detail);
    return version;
}

}  // namespace service
