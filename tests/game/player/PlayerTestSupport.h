// Shared pieces of the player tests: a temporary data directory with a clean UserManager, a
// scripted account service that answers when the test says so, and a message box that records
// what it was asked to show and lets the test press OK.
#pragma once

#include "engine/log/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/core/Singleton.h"
#include "game/player/UserManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace playertest {

namespace fs = std::filesystem;

// Answers are given by the test, one at a time, as the real service would later on the main thread.
class ScriptedAccountService : public IAccountService {
public:
    std::vector<std::string> Calls;          // "Register", "Clear", "Config" in the order asked
    ConfigS2CData ServiceConfig;             // what a successful configuration answer holds
    std::string ServiceId = "service-id-7";  // what a successful registration returns

    // What the service holds for the account it registered; each asked is answered at once.
    std::optional<int> Levels = 0;             // nothing: no answer came
    std::optional<std::string> BalanceAnswer;  // nothing: no answer came
    int LevelAsks = 0, BalanceAsks = 0;

    void Register(std::function<void(bool)> callback) override { Ask("Register", std::move(callback)); }
    void Clear(std::function<void(bool)> callback) override { Ask("Clear", std::move(callback)); }
    void Config(std::function<void(bool)> callback) override { Ask("Config", std::move(callback)); }
    void ReportedLevels(std::function<void(std::optional<int>)> callback) override {
        ++LevelAsks;
        callback(Levels);
    }
    void Balance(std::function<void(std::optional<std::string>)> callback) override {
        ++BalanceAsks;
        callback(BalanceAnswer);
    }

    bool IsWaiting() const { return static_cast<bool>(_pending); }

    // Answers the question asked last, with the side effects of the request layer on success.
    void Answer(bool ok) {
        ASSERT_TRUE(_pending) << "no request is waiting for an answer";
        auto callback = std::move(_pending);
        _pending = nullptr;
        UserManager& users = UserManager::Instance();
        if (ok && Calls.back() == "Register") users.UserData->UUId = ServiceId;
        if (ok && Calls.back() == "Config") {
            users.UserData->ConfigS2CData = ServiceConfig;
            users.UserData->ConfigS2CData->Init();
        }
        callback(ok);
    }

private:
    void Ask(const char* what, std::function<void(bool)> callback) {
        ASSERT_FALSE(_pending) << what << " asked while another request is waiting";
        Calls.emplace_back(what);
        _pending = std::move(callback);
    }
    std::function<void(bool)> _pending;
};

class RecordingMessageBox : public IMessageBox {
public:
    struct Shown {
        int TextId;
        std::string Tag;
    };
    std::vector<Shown> Shows;

    void Show(int textId, std::function<void()> callback, const std::string& extraParam) override {
        Shows.push_back({textId, extraParam});
        _ok = std::move(callback);
    }
    bool IsOpen() const { return static_cast<bool>(_ok); }
    void PressOk() {
        ASSERT_TRUE(_ok) << "the message box is not open";
        auto ok = std::move(_ok);
        _ok = nullptr;
        ok();
    }

private:
    std::function<void()> _ok;
};

// Local wall-clock seconds of a fixed moment: 2024-03-10 15:00.
constexpr int64_t Now = 1710082800;
constexpr int64_t Day = 86400;

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::SingletonRegistry::ResetAll();
        std::string pattern = (fs::temp_directory_path() / "player-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        Fresh();
    }
    void TearDown() override {
        game::SingletonRegistry::ResetAll();
        fs::remove_all(_dir);
    }

    // A new process state on the same data directory, as the next launch sees it.
    UserManager& Fresh(const std::string& country = "US") {
        game::SingletonRegistry::ResetAll();
        UserManager& users = UserManager::Instance();
        users.OpenStore(_dir);
        users.CountryCode = country;
        users.IdCodeProvider = [this] {
            HostCalls.push_back("getIDCode");
            return std::string("host-id-1");
        };
        users.GroupCodeProvider = [this] {
            HostCalls.push_back("getGroupCode");
            return std::string("group-9");
        };
        users.ClockSeconds = [] { return Now; };
        Service = std::make_shared<ScriptedAccountService>();
        Box = std::make_shared<RecordingMessageBox>();
        users.SetAccountService(Service);
        users.SetMessageBox(Box);
        HostCalls.clear();
        return users;
    }

    // An empty data directory and a new process state: a new install, for the next case of a table.
    UserManager& Wiped() {
        game::SingletonRegistry::ResetAll();
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        return Fresh();
    }

    // Answers every step the account flow asks for with success, and returns the steps asked.
    std::vector<std::string> AnswerEveryStep() {
        std::vector<std::string> asked;
        while (Service->IsWaiting()) {
            asked.push_back(Service->Calls.back());
            Service->Answer(true);
        }
        return asked;
    }

    // Puts a record text into the store as an earlier run would have left it.
    void StoreText(const std::string& text) {
        engine::SettingsStore store;
        ASSERT_TRUE(store.OpenInDir(_dir));
        store.Set(UserManager::StoreKey, text);
        ASSERT_TRUE(store.Save());
    }

    // The next launch on a store that holds `text` as the record.
    UserManager& LaunchWith(const std::string& text) {
        StoreText(text);
        return Fresh();
    }
    // Where a launch at Now keeps a stored text it could not take as it was.
    static std::string BackupKey() {
        return std::string(UserManager::UnreadableKeyPrefix) + "." + std::to_string(Now);
    }

    // What the next launch would read from disk.
    std::optional<std::string> StoredText(const std::string& key = UserManager::StoreKey) const {
        engine::SettingsStore store;
        store.OpenInDir(_dir);
        return store.Get(key);
    }
    std::optional<UserData> StoredRecord() const {
        auto text = StoredText();
        if (!text) return std::nullopt;
        return UserData::FromText(*text);
    }

    // A later run: a registered record with a configuration.
    void StoreRegisteredRecord(const std::function<void(UserData&)>& edit = {}) {
        UserData data;
        data.UUId = "service-id-7";
        data.SignCount = "group-9";
        data.ConfigS2CData = ConfigS2CData{};
        data.Coin = 250;
        if (edit) edit(data);
        StoreText(data.ToText());
    }

    fs::path _dir;
    std::vector<std::string> HostCalls;
    std::shared_ptr<ScriptedAccountService> Service;
    std::shared_ptr<RecordingMessageBox> Box;
};

}  // namespace playertest
