// Owner of the player record: loads it once at start-up, writes it to the stored settings on
// every save, changes the balances and runs the account flow (register, clear, configure; in
// UserAccountFlow.cpp).
#pragma once

#include "engine/scene/Signal.h"
#include "engine/store/SettingsStore.h"
#include "game/core/Singleton.h"
#include "game/player/IAccountService.h"
#include "game/player/IMessageBox.h"
#include "game/player/UserData.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class UserManager : public Singleton<UserManager> {
public:
    static constexpr const char* StoreKey = "UserData";                        // the record's stored key
    static constexpr const char* UnreadableKeyPrefix = "UserData.unreadable";  // + "." + clock seconds
    // The first start's account flow, once registration has answered: "Clear" or "Config", the
    // step still to do. Kept beside the record (whose stored form stays as it is) and gone once
    // the flow has finished, so a start after a kill resumes where the last one stopped.
    static constexpr const char* AccountStepKey = "UserData.AccountStep";
    // The service's balance as its last answer had it, kept beside the record too: what a
    // withdrawal pays out, which the gold shown may exceed by triples not reported yet.
    static constexpr const char* ServiceGoldKey = "UserData.ServiceGold";
    // A balance from the service above this (local currency units) is no balance but a fault.
    static constexpr float MaxGold = 1e9f;
    static constexpr size_t MaxIdentityChars = 128;  // what requests may carry as "squ-uuid"
    static constexpr int RetryTextId = 81;           // message box text when an account step fails

    bool IsInitDone = false;             // the account flow has finished; start-up waits for it
    std::optional<::UserData> UserData;  // the player record; absent until Init
    std::string Ara;                     // opaque region value from the host's country report
    std::string CountryCode;             // two-letter country from the host's country report
    std::string CountryLanguageCode;     // Language + "-" + CountryCode, e.g. "hi-IN"
    std::string Language;                // text language chosen from the country
    std::string PhoneAreaNumber;         // telephone country prefix without "+"
    bool IsFirstGame = false;            // this run does (or resumes) a first start's account flow
    std::optional<float> ServiceGold;    // the service's balance as last heard; nothing until then

    // Hooks the other subsystems fill in; each may stay empty.
    std::function<std::string()> IdCodeProvider;     // host's ID code, for a new record's UUId
    std::function<std::string()> GroupCodeProvider;  // host's group code, for a new record's SignCount
    std::function<std::string()> BoardTextProvider;  // text of the live board; empty keeps CellInfos
    std::function<int64_t()>
        ClockSeconds;  // local wall-clock seconds since 1970; empty = TimeUtils.TimeSeconds

    // A balance changed: (isShowTip, amount added). The main screen redraws its counters, with
    // the gain animation when isShowTip is set. Listeners belong to a component.
    engine::Signal<bool, int> CoinChanged;
    engine::Signal<bool, float> GoldChanged;

    void SetAccountService(std::shared_ptr<IAccountService> service) { _accountService = std::move(service); }
    void SetMessageBox(std::shared_ptr<IMessageBox> messageBox) { _messageBox = std::move(messageBox); }

    // Opens the stored settings in `dataDir` (see engine::SettingsStore::Open). Call before Init.
    // A store that could not be read (moved aside) may have held a record: see Init.
    bool OpenStore(const std::filesystem::path& dataDir) {
        _storeUnreadable = !_store.OpenInDir(dataDir);
        return !_storeUnreadable;
    }
    engine::SettingsStore& Store() { return _store; }

    // Loads or creates the record, derives language and phone prefix from CountryCode, and
    // starts the account flow, which sets IsInitDone when it finishes.
    void Init();

    bool IsGuiding() const;  // the tutorial is in progress

    void SaveData();                         // writes the record now (board text refreshed) and flushes
    void RealTimeSaveData() { SaveData(); }  // the same, for saves right after a player action

    void AddCoin(int coin);                           // negative to spend
    void AddGold(float addGold, bool isAdd = false);  // isAdd changes nothing
    // The service's balance, as a decimal text: the gold shown and ServiceGold. A text that is
    // no sound balance (not a number, negative, above MaxGold) changes nothing: one error line.
    void SetGold(std::string_view gold);
    // The gold one triple earns, as the service announced it; refused like SetGold's balance.
    void SetRemoveGoldGet(std::string_view perTriple);
    // An accepted withdrawal paid out `paid`: the service holds 0 now, and the gold shown keeps
    // what the device counted beyond it (triples not reported yet). Redraws and saves.
    void Withdrawn(float paid);

    // ---- the account flow (UserAccountFlow.cpp)
    void Register();
    void Clear();
    void Config(std::function<void(bool)> callback, bool isPopMessageBox);

    int64_t NowSeconds() const;         // the game clock (TimeUtils), in seconds
    bool IsToday(int64_t stamp) const;  // stamp in seconds of the same clock falls on today's date
    // Brings the daily coin claims to the day they count in (by the service's clock; see
    // DayCoinRules::DayCoinDay): VCount new ones on a later day, nothing on an earlier one. True
    // when the record changed (the caller saves).
    bool CheckDayCoins(int vCount);

    static std::string LanguageOf(std::string_view country);         // "zh" for other countries
    static std::string PhoneAreaNumberOf(std::string_view country);  // "86" for other countries
    static std::optional<float>
    ParseDecimal(std::string_view text);  // "12.5" -> 12.5; nothing if not a number
    // A gold amount from the service: a number from 0 to MaxGold; else nothing, and one error
    // line naming `what` and `context` (the amount is shown, being no secret).
    static std::optional<float> ParseGold(std::string_view text, const char* what, const char* context);
    // Why `id` cannot go out as "squ-uuid" (1 to 128 printable ASCII characters, no space);
    // nullptr when it can.
    static const char* IdentityProblem(std::string_view id);

    // The record's JSON for log lines: the payee's name, number, e-mail and details masked, the
    // identity and the install code shortened.
    static std::string MaskedForLog(nlohmann::ordered_json record);
    // The same with only the payee masked (the automation port's view of the record).
    static std::string PayeeMasked(nlohmann::ordered_json record);

private:
    void NewRecord();
    void KeepStoredText(const std::string& text, const std::string& why, const char* outcome);
    std::string UnusedBackupKey() const;

    // ---- the account flow (UserAccountFlow.cpp)
    void StartAccountFlow();
    void KeepAccount();  // the first start of a device and install the service knows: no clear
    void SetAccountStep(const char* step);  // nullptr: the flow has finished
    void ShowRetry(const char* tag, std::function<void()> retry);
    void FinishFirstRun(bool result);
    void FinishLaterRun();

    engine::SettingsStore _store;
    bool _storeUnreadable = false;  // OpenStore found no usable store file
    bool _recordLost = false;       // Init started over because a stored record was lost
    std::shared_ptr<IAccountService> _accountService;
    std::shared_ptr<IMessageBox> _messageBox;
};
