#include "game/player/UserData.h"

#include "engine/text/JsonDepth.h"
#include "game/player/RecordJson.h"

#include <algorithm>
#include <limits>

namespace {

using Json = nlohmann::ordered_json;

// Scalars, strings and lists in field order; the two nested records are marked by name so that
// writer and reader handle them in the same place of the list.
template <class Record, class Visit, class VisitRecord>
void VisitFields(Record& d, Visit&& visit, VisitRecord&& visitRecord) {
    visit("UUId", d.UUId);
    visit("SignCount", d.SignCount);
    visitRecord("ConfigS2CData", d.ConfigS2CData);
    visit("Coin", d.Coin);
    visit("Gold", d.Gold);
    visit("Level", d.Level);
    visit("RefreshCount", d.RefreshCount);
    visit("UndoCount", d.UndoCount);
    visit("RemoveCount", d.RemoveCount);
    visit("IsRefresh", d.IsRefresh);
    visit("IsUndo", d.IsUndo);
    visit("IsRemove", d.IsRemove);
    visit("CurrentLevelHeZiCellCount", d.CurrentLevelHeZiCellCount);
    visit("HeZiCount", d.HeZiCount);
    visit("IsRevive", d.IsRevive);
    visit("TotalRemoveTimes", d.TotalRemoveTimes);
    visit("LastReportRemoveTimes", d.LastReportRemoveTimes);
    visit("CurrentLevelRemoveTimes", d.CurrentLevelRemoveTimes);
    visit("IsOnBGM", d.IsOnBGM);
    visit("IsOnAudio", d.IsOnAudio);
    visit("GuideIndex", d.GuideIndex);
    visit("GetLevelTaskIds", d.GetLevelTaskIds);
    visit("GetRemoveTaskIds", d.GetRemoveTaskIds);
    visit("RankingNames", d.RankingNames);
    visit("SpecialRewardInfoAbandonTimes", d.SpecialRewardInfoAbandonTimes);
    visit("SpecialRewardForcePopVTimes", d.SpecialRewardForcePopVTimes);
    visit("CellInfos", d.CellInfos);
    visit("CellInfosLevel", d.CellInfosLevel);
    visitRecord("UserInfo", d.UserInfo);
    visit("GetGoldRewardTimes", d.GetGoldRewardTimes);
    visit("InfoRedPointIsShow", d.InfoRedPointIsShow);
    visit("GetCoinRemainTimes", d.GetCoinRemainTimes);
    visit("GetCoinLastTime", d.GetCoinLastTime);
    visit("RemoveGoldGet", d.RemoveGoldGet);
    visit("GetCoinDay", d.GetCoinDay);
    visit("GetCoinDayClaims", d.GetCoinDayClaims);
    visit("LastServiceDay", d.LastServiceDay);
}

template <class T> Json ToValue(const T& field) {
    return Json(field);
}
Json ToValue(float field) {
    return Json(game::FloatForJson(field));
}
Json ToValue(const std::optional<std::string>& field) {
    return field ? Json(*field) : Json(nullptr);
}

}  // namespace

void UserData::ClearData() {
    IsRevive = false;
    IsRefresh = false;
    IsUndo = false;
    IsRemove = false;
    RefreshCount = 0;
    UndoCount = 0;
    RemoveCount = 0;
}

void to_json(Json& j, const UserData& data) {
    j = Json::object();
    VisitFields(
        data, [&](const char* key, const auto& field) { j[key] = ToValue(field); },
        [&](const char* key, const auto& record) { j[key] = record ? Json(*record) : Json(nullptr); });
}

void from_json(const Json& j, UserData& data) {
    if (!j.is_object()) return;
    game::RecordReader<Json> reader(j, "UserData");
    VisitFields(
        data, [&](const char* key, auto& field) { reader.Read(key, field); },
        [&](const char* key, auto& record) { reader.ReadRecord(key, record); });
}

Json UserData::ToJson() const {
    Json j;
    to_json(j, *this);
    return j;
}

std::string UserData::ToText() const {
    // Written member by member so that strings (the board text above all) go through the fast
    // escaper. Text from outside (the host's codes, a payee name) may carry broken UTF-8; the
    // stored record must stay readable JSON, so such bytes become U+FFFD instead of failing the save.
    Json j = ToJson();
    std::string text;
    text.reserve(1024 + (CellInfos ? CellInfos->size() + CellInfos->size() / 4 : 0));
    text += '{';
    bool first = true;
    for (const auto& [key, value] : j.items()) {
        if (!first) text += ',';
        first = false;
        game::AppendJsonString(text, key);
        text += ':';
        if (value.is_string())
            game::AppendJsonString(text, value.template get_ref<const std::string&>());
        else
            text += value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    text += '}';
    return text;
}

std::string UserData::ClampToRange() {
    std::string changes;
    auto clamp = [&](const char* name, auto& field, auto lo, auto hi) {
        using Field = std::remove_reference_t<decltype(field)>;
        const Field was = field;
        field = std::clamp<Field>(field, Field(lo), Field(hi));
        if (field == was) return;
        changes += std::string(changes.empty() ? "" : ", ") + name + " " + std::to_string(was) + " -> " +
                   std::to_string(field);
    };
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    clamp("Level", Level, 1, 3);
    clamp("RefreshCount", RefreshCount, 0, Most);
    clamp("UndoCount", UndoCount, 0, Most);
    clamp("RemoveCount", RemoveCount, 0, Most);
    clamp("CurrentLevelHeZiCellCount", CurrentLevelHeZiCellCount, 0, 8);
    clamp("HeZiCount", HeZiCount, 7, 8);
    clamp("TotalRemoveTimes", TotalRemoveTimes, 0, Most);
    // A report sends the triples cleared since the last one; that count is never negative.
    clamp("LastReportRemoveTimes", LastReportRemoveTimes, 0, TotalRemoveTimes);
    clamp("CurrentLevelRemoveTimes", CurrentLevelRemoveTimes, 0, Most);
    clamp("GuideIndex", GuideIndex, 0, Most);
    clamp("SpecialRewardInfoAbandonTimes", SpecialRewardInfoAbandonTimes, 0, Most);
    clamp("SpecialRewardForcePopVTimes", SpecialRewardForcePopVTimes, 0, Most);
    clamp("CellInfosLevel", CellInfosLevel, 0, 3);
    clamp("GetGoldRewardTimes", GetGoldRewardTimes, 0, Most);
    clamp("GetCoinRemainTimes", GetCoinRemainTimes, 0, Most);
    // Days since 1970: anything past the year 29000 is no day a clock shows.
    clamp("GetCoinDay", GetCoinDay, 0, 10'000'000);
    clamp("GetCoinDayClaims", GetCoinDayClaims, 0, Most);
    clamp("LastServiceDay", LastServiceDay, 0, 10'000'000);
    // A channel number out of range means no channel in particular: the first one.
    if (UserInfo && (UserInfo->GetType < 0 || UserInfo->GetType > 2)) {
        UserInfo->GetType = 0;
        changes += std::string(changes.empty() ? "" : ", ") + "UserInfo.GetType out of range -> 0";
    }
    return changes;
}

std::optional<UserData> UserData::FromText(std::string_view text, std::string* error, bool* changed) {
    if (engine::JsonDeeperThan(text)) {
        if (error) *error = engine::TooDeepReason;
        return std::nullopt;
    }
    Json j;
    try {
        j = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        if (error) {
            // The parser quotes the text it read last; that may be the payee's details, which
            // stay out of the logs.
            *error = e.what();
            if (auto cut = error->find("; last read"); cut != std::string::npos) error->resize(cut);
        }
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (error) *error = std::string("a JSON ") + j.type_name() + ", not an object";
        return std::nullopt;
    }
    UserData data;
    game::ReadReport report;
    from_json(j, data);
    if (std::string clamped = data.ClampToRange(); !clamped.empty()) {
        game::ReadReport::Note();
        engine::Log::Error("UserData: stored values brought into range: " + clamped);
    }
    if (changed) *changed = report.Changes > 0;
    return data;
}
