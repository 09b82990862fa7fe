#include "game/player/UserManager.h"

#include "engine/log/Log.h"
#include "engine/text/NumberText.h"
#include "game/core/DebugUtil.h"
#include "game/core/LogMask.h"
#include "game/core/ServiceClock.h"
#include "game/core/TimeUtils.h"
#include "game/player/DayCoinRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <tuple>
#include <utility>

namespace {

struct CountryInfo {
    std::string_view Country;
    std::string_view Language;
    std::string_view PhoneAreaNumber;
};

constexpr std::array<CountryInfo, 21> Countries{{
    {"AE", "ar", "971"}, {"AR", "es", "54"},  {"AU", "en", "61"}, {"BD", "bn", "880"}, {"BR", "pt", "55"},
    {"CA", "en", "1"},   {"DE", "de", "49"},  {"FR", "fr", "33"}, {"GB", "en", "44"},  {"ID", "id", "62"},
    {"IN", "hi", "91"},  {"JP", "ja", "81"},  {"KR", "ko", "82"}, {"MX", "es", "52"},  {"NP", "ne", "977"},
    {"PE", "es", "51"},  {"PH", "fil", "63"}, {"PK", "ur", "92"}, {"RU", "ru", "7"},   {"SA", "ar", "966"},
    {"US", "en", "1"},
}};
constexpr CountryInfo OtherCountry{"", "zh", "86"};

const CountryInfo& CountryOf(std::string_view country) {
    for (const auto& info : Countries)
        if (info.Country == country) return info;
    return OtherCountry;
}

// The payee fields that must not reach a log in the clear.
constexpr std::initializer_list<const char*> PayeeKeys{"Name", "Number", "Email", "OtherInfo"};

}  // namespace

std::string UserManager::LanguageOf(std::string_view country) {
    return std::string(CountryOf(country).Language);
}

std::string UserManager::PhoneAreaNumberOf(std::string_view country) {
    return std::string(CountryOf(country).PhoneAreaNumber);
}

int64_t UserManager::NowSeconds() const {
    return ClockSeconds ? ClockSeconds() : TimeUtils::Instance().TimeSeconds();
}

bool UserManager::IsToday(int64_t stamp) const {
    return TimeUtils::DayOf(stamp) == TimeUtils::DayOf(NowSeconds());
}

bool UserManager::CheckDayCoins(int vCount) {
    if (!UserData) return false;
    ::UserData& d = *UserData;
    std::optional<int64_t> serviceDay;
    if (auto service = ServiceClock::Instance().Now())
        serviceDay = TimeUtils::DayOf(TimeUtils::LocalSeconds(*service));
    const auto before =
        std::make_tuple(d.GetCoinRemainTimes, d.GetCoinDay, d.GetCoinDayClaims, d.LastServiceDay);
    const int64_t today =
        DayCoinRules::DayCoinDay(serviceDay, TimeUtils::DayOf(NowSeconds()), d.LastServiceDay);
    if (serviceDay) d.LastServiceDay = std::max(d.LastServiceDay, *serviceDay);
    const auto coins = DayCoinRules::AfterDayCheck(d.GetCoinDayClaims, d.GetCoinDay, today);
    d.GetCoinDayClaims = coins.Claims;
    d.GetCoinDay = coins.Day;
    d.GetCoinRemainTimes = DayCoinRules::RemainOf(coins.Claims, vCount);
    return before !=
           std::make_tuple(d.GetCoinRemainTimes, d.GetCoinDay, d.GetCoinDayClaims, d.LastServiceDay);
}

bool UserManager::IsGuiding() const {
    if (!UserData) return false;
    if (UserData->Level == 1) return UserData->GuideIndex < 5;
    if (UserData->Level == 2) return UserData->GuideIndex == 5;
    return false;
}

void UserManager::NewRecord() {
    UserData.emplace();
    _store.Delete(AccountStepKey);  // a new record starts its account flow from the beginning
    _store.Delete(ServiceGoldKey);
    ServiceGold.reset();
    // The group code is asked first, then the ID code, as the host expects.
    if (GroupCodeProvider)
        UserData->SignCount = GroupCodeProvider();
    else
        engine::Log::Error("UserManager: no host group code available; the new record has no SignCount");
    if (IdCodeProvider)
        UserData->UUId = IdCodeProvider();
    else
        engine::Log::Error("UserManager: no host ID code available; the new record has no UUId");
}

std::string UserManager::UnusedBackupKey() const {
    std::string base = std::string(UnreadableKeyPrefix) + "." + std::to_string(NowSeconds());
    std::string key = base;
    for (int n = 2; _store.Has(key); ++n)
        key = base + "-" + std::to_string(n);
    return key;
}

void UserManager::KeepStoredText(const std::string& text, const std::string& why, const char* outcome) {
    // Nothing is lost: the text is on disk under its own key before any save replaces it.
    std::string key = UnusedBackupKey();
    _store.Set(key, text);
    _store.Save();
    engine::Log::Error("UserManager: the stored player record " + why + "; kept its " +
                       std::to_string(text.size()) + " bytes under \"" + key + "\" and " + outcome);
}

const char* UserManager::IdentityProblem(std::string_view id) {
    if (id.empty()) return "it is empty";
    if (id.size() > MaxIdentityChars) return "it is longer than 128 characters";
    for (char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) return "it holds a space, a control character or a non-ASCII byte";
    }
    return nullptr;
}

void UserManager::Init() {
    if (!_store.IsOpen()) {
        engine::Log::Error("UserManager: Init ran before the settings store was opened; the player record is "
                           "kept in memory only for this run");
        _store.OpenInMemory();
    }
    std::string text = _store.GetString(StoreKey);
    IsFirstGame = text.empty();
    // A record may be gone without a trace in it: the whole store was unreadable and moved aside,
    // or an earlier start kept an unreadable record aside and stopped before it had a new one.
    _recordLost = _storeUnreadable;
    for (const std::string& key : _store.Keys())
        _recordLost = _recordLost || key.rfind(UnreadableKeyPrefix, 0) == 0;
    if (IsFirstGame) {
        NewRecord();
    } else {
        std::string error;
        bool changed = false;
        auto parsed = ::UserData::FromText(text, &error, &changed);
        if (!parsed) {
            KeepStoredText(text, "cannot be read (" + error + ")", "started a new record");
        } else if (!parsed->SignCount || parsed->SignCount->empty()) {
            // Without its install's group code no request is accepted: this is a first start.
            KeepStoredText(text, "has no SignCount", "started a new record");
        } else {
            if (changed)
                KeepStoredText(text, "had values that were dropped or brought into range",
                               "went on with the values as read");
            UserData = std::move(*parsed);
        }
        if (!UserData) {
            IsFirstGame = true;  // a new record: it registers and gets the starting coins like one
            _recordLost = true;  // but the account it registers to is the one it had
            NewRecord();
        } else if (auto kept = _store.Get(ServiceGoldKey)) {
            ServiceGold = ParseGold(*kept, "the kept service balance", "UserManager");
        }
    }

    Language = LanguageOf(CountryCode);
    PhoneAreaNumber = PhoneAreaNumberOf(CountryCode);
    CountryLanguageCode = Language + "-" + CountryCode;

    StartAccountFlow();
}

void UserManager::SaveData() {
    if (!UserData) return;
    try {
        if (BoardTextProvider) UserData->CellInfos = BoardTextProvider();
        _store.Set(StoreKey, UserData->ToText());
        if (ServiceGold) {
            _store.Set(ServiceGoldKey, engine::NumberText(*ServiceGold));
        } else {
            _store.Delete(ServiceGoldKey);
        }
        _store.Save();
        if (engine::Log::IsDevEnabled()) DebugUtil::Log("SaveData: " + MaskedForLog(UserData->ToJson()));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SaveData: the player record was not saved: ") + e.what());
    }
}

std::string UserManager::PayeeMasked(nlohmann::ordered_json record) {
    if (record.is_object()) {
        auto info = record.find("UserInfo");
        if (info != record.end()) game::MaskMembers(*info, {}, PayeeKeys, 1);
    }
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string UserManager::MaskedForLog(nlohmann::ordered_json record) {
    if (record.is_object()) {
        auto info = record.find("UserInfo");
        if (info != record.end()) game::MaskMembers(*info, {}, PayeeKeys, 1);
        game::MaskMembers(record, {"UUId", "SignCount"}, {}, 1);
    }
    return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void UserManager::AddCoin(int coin) {
    if (!UserData) {
        engine::Log::Error("AddCoin(" + std::to_string(coin) + ") before the player record exists; ignored");
        return;
    }
    // Saturate rather than wrap: a balance never jumps from rich to deeply negative.
    int64_t sum = static_cast<int64_t>(UserData->Coin) + coin;
    if (sum > std::numeric_limits<int32_t>::max()) sum = std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) sum = std::numeric_limits<int32_t>::min();
    UserData->Coin = static_cast<int32_t>(sum);
    try {
        CoinChanged.Emit(coin > 0, coin);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AddCoin: redrawing the coin balance failed: ") + e.what());
    }
    SaveData();
}

void UserManager::AddGold(float addGold, bool /*isAdd*/) {
    if (!UserData) {
        engine::Log::Error("AddGold before the player record exists; ignored");
        return;
    }
    if (!std::isfinite(addGold)) {
        engine::Log::Error("AddGold: the amount is not a finite number; the gold balance stays as it is");
        return;
    }
    UserData->Gold += addGold;
    try {
        if (addGold > 0) GoldChanged.Emit(true, addGold);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("AddGold: redrawing the gold balance failed: ") + e.what());
    }
    SaveData();
}

std::optional<float> UserManager::ParseDecimal(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only plain decimal numbers, never "inf" or "nan".
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return std::nullopt;
    std::optional<double> read = engine::ReadNumber(text);
    if (!read) return std::nullopt;
    const double value = *read;
    if (!std::isfinite(value) || value > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(negative ? -value : value);
}

std::optional<float> UserManager::ParseGold(std::string_view text, const char* what, const char* context) {
    std::optional<float> value = ParseDecimal(text);
    const char* problem = !value             ? "is not a number"
                          : *value < 0       ? "is negative"
                          : *value > MaxGold ? "is too large"
                                             : nullptr;
    if (!problem) return value;
    engine::Log::Error(std::string(context) + ": " + what + " \"" + std::string(text.substr(0, 40)) + "\" " +
                       problem + "; it is not taken");
    return std::nullopt;
}

void UserManager::SetGold(std::string_view gold) {
    if (!UserData) {
        engine::Log::Error("SetGold before the player record exists; ignored");
        return;
    }
    std::optional<float> value = ParseGold(gold, "the service's balance", "SetGold");
    if (!value) return;  // the record keeps the last sound balance
    float old = UserData->Gold;
    UserData->Gold = *value;
    ServiceGold = *value;
    try {
        if (*value > old) {
            GoldChanged.Emit(true, *value - old);
        } else if (*value < old) {
            // A lower balance is redrawn too, without a gain effect: nothing else redraws the
            // gold label after a level report, so it would keep showing gold the player no
            // longer has.
            GoldChanged.Emit(false, 0.0f);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SetGold: redrawing the gold balance failed: ") + e.what());
    }
    SaveData();
}

void UserManager::SetRemoveGoldGet(std::string_view perTriple) {
    if (!UserData) return;
    if (auto value = ParseGold(perTriple, "the gold per triple", "SetRemoveGoldGet"))
        UserData->RemoveGoldGet = *value;
}

void UserManager::Withdrawn(float paid) {
    if (!UserData) return;
    const float rest = std::isfinite(paid) ? UserData->Gold - paid : 0.0f;
    UserData->Gold = rest > 0.005f ? rest : 0.0f;  // (no leftover cent from the float's rounding)
    ServiceGold = 0.0f;
    try {
        GoldChanged.Emit(false, 0.0f);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Withdrawn: redrawing the gold balance failed: ") + e.what());
    }
    SaveData();
}

// ---- rules of the record's parts that read what the owner holds (declared with the parts)

void ConfigS2CData::Init() const {
    UserManager& users = UserManager::Instance();
    if (!users.UserData) return;
    ::UserData& data = *users.UserData;
    users.CheckDayCoins(VCount);  // a later day's claims (the service's day; see CheckDayCoins)
    // The starting coins belong to the first start's account flow and are given once: a later
    // configuration in the same run (the cached answer handed out again) leaves the balance alone.
    if (users.IsFirstGame && !users.IsInitDone) data.Coin = InitCoin;
}

int UserInfo::GetTypeCount() {
    return GetTypeCount(UserManager::Instance().CountryCode);
}
bool UserInfo::IsName(int getType) {
    return IsName(UserManager::Instance().CountryCode, getType);
}
bool UserInfo::IsEmail(int getType) {
    return IsEmail(UserManager::Instance().CountryCode, getType);
}
std::string UserInfo::GetTypeCountryCode() {
    return GetTypeCountryCode(UserManager::Instance().CountryCode);
}
