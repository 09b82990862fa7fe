/*
 * Converts the economy configuration to and from JSON for both the sorted and the ordered nlohmann
 * type. The four public overloads forward to two templates, which walk one field list with a
 * visitor: writing assigns each field to its key, reading passes it to a RecordReader that changes
 * it only when a usable value is found.
 */
#include "game/player/ConfigS2CData.h"

#include "game/player/RecordJson.h"

namespace {

// One list of the fields serves writing and reading, so the two can never disagree on a key.
template <class Record, class Visit> void VisitFields(Record& c, Visit&& visit) {
    visit("InitCoin", c.InitCoin);
    visit("DaoJuConsumeCoinCount", c.DaoJuConsumeCoinCount);
    visit("AddHeZiConsumeCoinCount", c.AddHeZiConsumeCoinCount);
    visit("ReviveConsumeCoinCount", c.ReviveConsumeCoinCount);
    visit("SpecialRewardCoinCount", c.SpecialRewardCoinCount);
    visit("LuckBoxCoinCount", c.LuckBoxCoinCount);
    visit("LuckBoxTimeInterval", c.LuckBoxTimeInterval);
    visit("FPOP1", c.FPOP1);
    visit("FPOP2", c.FPOP2);
    visit("FV", c.FV);
    visit("R1", c.R1);
    visit("R2", c.R2);
    visit("RA1", c.RA1);
    visit("VCount", c.VCount);
    visit("CoinGetCount", c.CoinGetCount);
    visit("VInterval", c.VInterval);
}

template <class Json> void Write(Json& j, const ConfigS2CData& config) {
    // Drops whatever j held before. With ordered_json the keys then keep the order of the visits;
    // nlohmann::json sorts them.
    j = Json::object();
    VisitFields(config, [&](const char* key, const auto& field) { j[key] = field; });
}

template <class Json> void Read(const Json& j, ConfigS2CData& config) {
    if (!j.is_object()) {
        engine::Log::Error(std::string("ConfigS2CData: expected an object, got ") + j.type_name() +
                           "; keeping the defaults");
        // Nothing has been assigned yet, so config keeps what the caller passed in, which is the
        // defaults only for a fresh object.
        return;
    }
    game::RecordReader<Json> reader(j, "ConfigS2CData");
    VisitFields(config, [&](const char* key, auto& field) { reader.Read(key, field); });
}

}  // namespace

void to_json(nlohmann::json& j, const ConfigS2CData& config) {
    Write(j, config);
}
void to_json(nlohmann::ordered_json& j, const ConfigS2CData& config) {
    Write(j, config);
}
void from_json(const nlohmann::json& j, ConfigS2CData& config) {
    Read(j, config);
}
void from_json(const nlohmann::ordered_json& j, ConfigS2CData& config) {
    Read(j, config);
}
