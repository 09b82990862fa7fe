/*
 * Drives the player record through launches, balance changes, saves and damaged stored text, and
 * checks what ends up in memory, in the store, in the log and in the calls sent to the host and
 * the service. Launch tests put a text in the store where they need one, take a manager and then
 * call Init, which reads the record and picks registration or a configuration refresh. Balance
 * tests skip Init: they fill UserData by hand and listen to the change signals. The manager is a
 * singleton, so a restart is played by asking for a fresh one, which must find its state in the
 * store again.
 */
#include "PlayerTestSupport.h"

#include "engine/scene/Node.h"

#include <cmath>
#include <functional>
#include <tuple>

namespace playertest {
namespace {

using Json = nlohmann::ordered_json;

// With nothing stored, Init builds the record from defaults and takes UUId and SignCount from the
// host. It only sends the registration request: IsInitDone stays false because no answer has come
// yet.
TEST_F(PlayerTest, FirstRunMakesANewRecordFromTheHostCodesAndStartsRegistration) {
    UserManager& users = UserManager::Instance();
    users.Init();
    EXPECT_TRUE(users.IsFirstGame);
    ASSERT_TRUE(users.UserData);
    EXPECT_EQ(users.UserData->Level, 1);
    EXPECT_EQ(users.UserData->HeZiCount, 7);
    EXPECT_TRUE(users.UserData->IsOnBGM && users.UserData->IsOnAudio && users.UserData->InfoRedPointIsShow);
    EXPECT_EQ(users.UserData->UUId, "host-id-1");
    EXPECT_EQ(users.UserData->SignCount, "group-9");
    // Comparing the whole list fixes the order of the two host calls and fails on an extra one.
    EXPECT_EQ(HostCalls, (std::vector<std::string>{"getGroupCode", "getIDCode"}));
    EXPECT_EQ(Service->Calls, (std::vector<std::string>{"Register"}));
    EXPECT_FALSE(users.IsInitDone);
    EXPECT_EQ(StoredText(), std::nullopt);  // nothing reaches the store before the first save
}

// A stored registered record sends Init down the other path: the host is not asked for codes, and
// the service gets a Config request instead of Register.
TEST_F(PlayerTest, StoredRecordWithAConfigurationRefreshesItInsteadOfRegistering) {
    StoreRegisteredRecord();
    UserManager& users = Fresh();
    users.Init();
    EXPECT_FALSE(users.IsFirstGame);
    EXPECT_EQ(users.UserData->Coin, 250);
    EXPECT_TRUE(HostCalls.empty());
    EXPECT_EQ(Service->Calls, (std::vector<std::string>{"Config"}));
}

// The lookup is case-sensitive: lower-case "in" misses the row of "IN" and gets zh and 86, the
// same as "CN". The culture code joins the language found and the country as it was given, hence
// "zh-in".
TEST_F(PlayerTest, CountryGivesLanguageAndPhonePrefix) {
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"IN", "hi", "91", "hi-IN"}, {"CN", "zh", "86", "zh-CN"},   {"in", "zh", "86", "zh-in"},
        {"US", "en", "1", "en-US"},  {"PH", "fil", "63", "fil-PH"}, {"NP", "ne", "977", "ne-NP"},
    };
    for (const auto& [country, language, prefix, culture] : cases) {
        UserManager& users = Fresh(country);
        users.Init();
        EXPECT_EQ(users.Language, language) << country;
        EXPECT_EQ(users.PhoneAreaNumber, prefix) << country;
        EXPECT_EQ(users.CountryLanguageCode, culture) << country;
    }
}

// Level 1 guides at steps 0 to 4 and level 2 at step 5 alone, so {1, 5} and {2, 4} are both off.
// Level 3 has no guided step.
TEST_F(PlayerTest, GuidingOnlyThroughTheFirstFiveStepsAndTheStepOfLevelTwo) {
    const std::tuple<int, int, bool> cases[] = {
        {1, 0, true}, {1, 4, true},  {1, 5, false}, {2, 4, false},
        {2, 5, true}, {2, 6, false}, {3, 0, false}, {3, 5, false},
    };
    UserManager& users = UserManager::Instance();
    // IsGuiding has to answer false while UserData is empty instead of reading from it.
    EXPECT_FALSE(users.IsGuiding());  // no record yet
    users.UserData.emplace();
    for (const auto& [level, step, guiding] : cases) {
        users.UserData->Level = level;
        users.UserData->GuideIndex = step;
        EXPECT_EQ(users.IsGuiding(), guiding) << "level " << level << " step " << step;
    }
}

// A registered player on the main screen, with the screen's redraws recorded.
class BalanceTest : public PlayerTest {
protected:
    // Starts from 250 coins and 10 gold without running Init, so nothing is in the store until a
    // balance call saves. A test can therefore take an empty store as proof that no save happened.
    void SetUp() override {
        PlayerTest::SetUp();
        UserManager& users = UserManager::Instance();
        users.UserData.emplace();
        users.UserData->Coin = 250;
        users.UserData->Gold = 10.0f;
        // Coin amounts are turned into floats so that both signals can share one Redraw type; the
        // small whole numbers used here convert exactly.
        users.CoinChanged.Connect(_listener, [this](bool tip, int amount) {
            Coins.push_back({tip, static_cast<float>(amount)});
        });
        users.GoldChanged.Connect(_listener, [this](bool tip, float amount) {
            Golds.push_back({tip, amount});
        });
    }
    // The main screen's counters, as far as the balances see them: a component that listens.
    struct Counters : engine::ComponentT<Counters> {};
    engine::Node _screen{"MainPanel"};
    // Must stay declared after _screen: members are initialised in order of declaration, and this
    // reference is bound to a component added to that node.
    Counters& _listener = *_screen.AddComponent<Counters>();
    struct Redraw {
        bool ShowTip;
        float Amount;
        // Compares the floats exactly, which works because the expected amounts, such as 0.25 and
        // 2.5, have exact binary forms.
        bool operator==(const Redraw&) const = default;
    };
    std::vector<Redraw> Coins, Golds;
};

// A loss is redrawn too, with its signed amount and no tip: 250 - 100 leaves 150 and reports
// {false, -100}. The gain of 50 then gives 200 with the tip on. The store is read after each call,
// so each change has to save by itself.
TEST_F(BalanceTest, AddCoinChangesTheBalanceRedrawsAndSaves) {
    UserManager& users = UserManager::Instance();
    users.AddCoin(-100);
    EXPECT_EQ(users.UserData->Coin, 150);
    EXPECT_EQ(Coins, (std::vector<Redraw>{{false, -100}}));
    EXPECT_EQ(StoredRecord()->Coin, 150);

    users.AddCoin(50);
    EXPECT_EQ(Coins.back(), (Redraw{true, 50}));
    EXPECT_EQ(StoredRecord()->Coin, 200);
}

TEST_F(BalanceTest, AddGoldShowsOnlyGains) {
    UserManager& users = UserManager::Instance();
    // Adding zero skips the redraw but not the save.
    users.AddGold(0);
    EXPECT_EQ(users.UserData->Gold, 10.0f);
    EXPECT_TRUE(Golds.empty());
    EXPECT_TRUE(StoredRecord());  // saved all the same

    users.AddGold(0.25f, true);
    EXPECT_EQ(users.UserData->Gold, 10.25f);
    EXPECT_EQ(Golds, (std::vector<Redraw>{{true, 0.25f}}));
    EXPECT_EQ(StoredRecord()->Gold, 10.25f);
}

// SetGold replaces the balance and reports the difference: 12.5 over 10 shows a gain of 2.5. A
// drop to 8 still redraws, but with amount 0, unlike AddCoin, which passes the negative amount on.
TEST_F(BalanceTest, SetGoldTakesTheServiceBalanceAndShowsTheGain) {
    UserManager& users = UserManager::Instance();
    users.SetGold("12.5");
    EXPECT_EQ(users.UserData->Gold, 12.5f);
    EXPECT_EQ(Golds, (std::vector<Redraw>{{true, 2.5f}}));
    EXPECT_EQ(StoredRecord()->Gold, 12.5f);

    Golds.clear();
    users.SetGold("8.0");
    EXPECT_EQ(users.UserData->Gold, 8.0f);
    EXPECT_EQ(Golds, (std::vector<Redraw>{{false, 0}}));  // redrawn, no gain shown
    EXPECT_EQ(StoredRecord()->Gold, 8.0f);
}

TEST_F(BalanceTest, SetGoldTakesOnlyASoundBalance) {
    UserManager& users = UserManager::Instance();
    // Not a number, negative, or more than any balance: one error line, and the last sound one stays.
    for (const char* text : {"", "abc", "1.2.3", "12,5", "nan", "inf", "0x10", "5 coins", "--1", "-56.00",
                             "-0.01", "1e30", "2000000000"}) {
        // A new capture for each text, so that the count of one error belongs to this text alone.
        engine::LogCapture log;
        users.SetGold(text);
        EXPECT_EQ(users.UserData->Gold, 10.0f) << text;
        EXPECT_EQ(log.Errors().size(), 1u) << text;
    }
    EXPECT_TRUE(Golds.empty());
    EXPECT_EQ(StoredText(), std::nullopt);  // nothing saved either

    // Spaces around the number and a leading plus are accepted, and an accepted balance is also
    // kept in ServiceGold.
    users.SetGold(" +7.25 ");
    EXPECT_EQ(users.UserData->Gold, 7.25f);
    EXPECT_EQ(users.ServiceGold, 7.25f);
}

// The service pays out its own balance; the device's gold may hold triples not reported yet.
TEST_F(BalanceTest, AWithdrawalTakesWhatTheServiceHeldAndTheRestStaysAcrossARestart) {
    UserManager& users = UserManager::Instance();
    // These three fields make the record count as registered. Without a SignCount the restart
    // below would begin a new record, and the remaining gold would be gone.
    users.UserData->UUId = "service-id-7";
    users.UserData->SignCount = "group-9";
    users.UserData->ConfigS2CData = ConfigS2CData{};
    users.SetGold("9.14");
    users.AddGold(1.11f);
    // ServiceGold is 9.14 and the gold on the device 9.14 + 1.11 = 10.25. Taking off only the
    // service's part leaves 1.11, compared with a tolerance because the float sums round.
    users.Withdrawn(*users.ServiceGold);
    EXPECT_NEAR(users.UserData->Gold, 1.11f, 1e-5);
    EXPECT_EQ(users.ServiceGold, 0.0f);
    EXPECT_EQ(Golds.back(), (Redraw{false, 0}));
    UserManager& next = Fresh();
    next.Init();
    EXPECT_NEAR(next.UserData->Gold, 1.11f, 1e-5);
    EXPECT_EQ(next.ServiceGold, 0.0f) << "kept beside the record";
    // More than there is, or nothing at all: never below zero.
    next.Withdrawn(50);
    // 1.11 - 50 would be negative; the balance stops at zero.
    EXPECT_EQ(next.UserData->Gold, 0.0f);
}

TEST_F(BalanceTest, AFailingRedrawIsLoggedAndTheChangeIsStillSaved) {
    UserManager& users = UserManager::Instance();
    // The throwing listener joins the one from SetUp. AddCoin must catch the exception, log it
    // once and go on to the save, so 250 + 5 is stored.
    users.CoinChanged.Connect(_listener, [](bool, int) { throw std::runtime_error("coin label gone"); });
    engine::LogCapture log;
    users.AddCoin(5);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("coin label gone"));
    EXPECT_EQ(StoredRecord()->Coin, 255);
}

// Each save asks BoardTextProvider for the board and overwrites CellInfos with the answer; without
// a provider the field is written as it stands.
TEST_F(PlayerTest, EverySaveTakesTheLiveBoardAndTheLogLineHidesThePayee) {
    UserManager& users = UserManager::Instance();
    users.UserData.emplace();
    users.UserData->CellInfos = "[]";
    users.SaveData();
    EXPECT_EQ(StoredRecord()->CellInfos, "[]");  // no board hook: the field is kept

    int boardVersion = 0;
    // The counter gives each save its own text: SaveData writes Index 1 and RealTimeSaveData Index
    // 2, so the store must end with 2.
    users.BoardTextProvider = [&] { return "[{\"Index\":" + std::to_string(++boardVersion) + "}]"; };
    users.UserData->UserInfo = UserInfo{"Maria Lopez", "5550123", "maria@example.com", "IBAN DE00 1234", 0};
    const bool devWasOn = engine::Log::IsDevEnabled();
    engine::Log::SetDevEnabled(true);
    engine::LogCapture log;
    users.SaveData();
    users.RealTimeSaveData();
    // Put back before the checks, because a failing ASSERT leaves the test early and would leave
    // developer logging changed for later tests.
    engine::Log::SetDevEnabled(devWasOn);
    EXPECT_EQ(StoredRecord()->CellInfos, "[{\"Index\":2}]");

    auto stored = StoredRecord();
    EXPECT_EQ(stored->UserInfo, users.UserData->UserInfo);  // the stored record keeps the real values
    std::vector<std::string> saveLines;
    for (const auto& devLine : log.DevLines())
        if (devLine.rfind("SaveData: ", 0) == 0) saveLines.push_back(devLine);
    // An ASSERT, since the next line reads the first element.
    ASSERT_EQ(saveLines.size(), 2u);
    const std::string& line = saveLines[0];
    EXPECT_EQ(line.rfind("SaveData: {\"UUId\"", 0), 0u) << line;
    for (const char* secret : {"Maria", "5550123", "maria@", "IBAN"})
        EXPECT_EQ(line.find(secret), std::string::npos);
    EXPECT_NE(
        line.find(R"("UserInfo":{"Name":"***","Number":"***","Email":"***","OtherInfo":"***","GetType":0})"),
        std::string::npos)
        << line;
    // CellInfos is a string inside the JSON record, so its quotes appear escaped in the log line.
    // The first line carries the board of the first save.
    EXPECT_NE(line.find(R"([{\"Index\":1}])"), std::string::npos);
}

// With UserData still empty, both calls must return without touching the store.
TEST_F(PlayerTest, SavesBeforeInitAreIgnored) {
    UserManager::Instance().SaveData();
    UserManager::Instance().AddCoin(5);
    EXPECT_EQ(StoredText(), std::nullopt);
}

TEST_F(PlayerTest, UnreadableStoredRecordIsKeptAsideAndANewRecordStarts) {
    // Cut off mid-write, inside the payee's e-mail.
    const std::string broken =
        R"({"Coin": 9000, "Level": 3, "UserInfo": {"Name": "Maria", "Email": "maria@exam)";
    UserManager& users = LaunchWith(broken);
    engine::LogCapture log;
    users.Init();

    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("cannot be read"));
    // The error may name the backup key but must not quote the stored text, which holds the
    // payee's e-mail.
    EXPECT_FALSE(log.HasError("maria")) << log.Errors()[0];
    const std::string backupKey = BackupKey();
    EXPECT_TRUE(log.HasError(backupKey));
    EXPECT_EQ(StoredText(backupKey), broken);  // on disk already, before any save of the new record

    EXPECT_TRUE(users.IsFirstGame);
    EXPECT_EQ(users.UserData->Coin, 0);
    EXPECT_EQ(users.UserData->UUId, "host-id-1");
    EXPECT_EQ(Service->Calls, (std::vector<std::string>{"Register"}));

    users.SaveData();
    EXPECT_EQ(StoredRecord()->UUId, "host-id-1");
    // Saving the new record writes to the main key only and leaves the copy as it was, byte for
    // byte.
    EXPECT_EQ(StoredText(backupKey), broken);
}

// A missing, null or empty SignCount all mean the same: the rest of the record is not used, even
// where it holds a UUId, coins or a level.
TEST_F(PlayerTest, StoredRecordWithoutSignCountIsAFirstStartAndIsKeptAside) {
    const std::string texts[] = {
        "{}",
        R"({"UUId": "service-id-7", "SignCount": null, "Coin": 120, "ConfigS2CData": {}})",
        R"({"UUId": "service-id-7", "SignCount": "", "Level": 3})",
    };
    const std::string backupKey = BackupKey();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Wiped();
        UserManager& users = LaunchWith(text);
        engine::LogCapture log;
        users.Init();
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.HasError("has no SignCount"));
        EXPECT_EQ(StoredText(backupKey), text);
        EXPECT_TRUE(users.IsFirstGame);
        EXPECT_EQ(HostCalls, (std::vector<std::string>{"getGroupCode", "getIDCode"}));
        EXPECT_EQ(users.UserData->SignCount, "group-9");
        EXPECT_EQ(users.UserData->UUId, "host-id-1");
        // The record was lost, not the account: registration finds it again, and it is not cleared.
        EXPECT_EQ(AnswerEveryStep(), (std::vector<std::string>{"Register", "Config"}));
        EXPECT_TRUE(users.IsInitDone);
        // The balance after registration and configuration are answered, not the 120 coins of the
        // second text.
        EXPECT_EQ(StoredRecord()->Coin, 50);
    }
}

// Whatever a reading drops, resets or brings into range, the game goes on with what it read and
// the stored text is on disk under its own key first, as for a record that cannot be read.
TEST_F(PlayerTest, ValuesResetOrClampedOnReadingKeepTheStoredTextAside) {
    struct Case {
        const char* Key;
        const char* Value;  // JSON put under Key in a registered record
        // Run twice: on the record just read, and again after the mended record was saved and
        // reloaded.
        std::function<void(const UserData&)> Check;
        const char* Hidden;  // must not appear in the error lines
    };
    // A wrong type or a number too large for the field falls back to the default, so 1099511627776
    // coins become 0. Numbers out of range move to the nearest limit: Level 4 becomes 3 and
    // HeZiCount 12 becomes 8. In a list only the bad element is dropped, so [1, "two"] keeps the
    // 1.
    const Case cases[] = {
        {"Coin", R"("900")", [](const UserData& d) { EXPECT_EQ(d.Coin, 0); }, nullptr},
        {"Coin", "1099511627776", [](const UserData& d) { EXPECT_EQ(d.Coin, 0); }, nullptr},
        {"Level", "-5", [](const UserData& d) { EXPECT_EQ(d.Level, 1); }, nullptr},
        {"Level", "0", [](const UserData& d) { EXPECT_EQ(d.Level, 1); }, nullptr},
        {"Level", "4", [](const UserData& d) { EXPECT_EQ(d.Level, 3); }, nullptr},
        {"HeZiCount", "0", [](const UserData& d) { EXPECT_EQ(d.HeZiCount, 7); }, nullptr},
        {"HeZiCount", "12", [](const UserData& d) { EXPECT_EQ(d.HeZiCount, 8); }, nullptr},
        {"UndoCount", "-2", [](const UserData& d) { EXPECT_EQ(d.UndoCount, 0); }, nullptr},
        {"CurrentLevelHeZiCellCount", "40",
         [](const UserData& d) { EXPECT_EQ(d.CurrentLevelHeZiCellCount, 8); }, nullptr},
        {"LastReportRemoveTimes", "9", [](const UserData& d) { EXPECT_EQ(d.LastReportRemoveTimes, 5); },
         nullptr},
        {"GetLevelTaskIds", R"([1, "two"])",
         [](const UserData& d) { EXPECT_EQ(d.GetLevelTaskIds, (std::vector<int32_t>{1})); }, nullptr},
        {"UserInfo", R"({"Name": "Ann", "Number": 5550100, "GetType": 0})",
         [](const UserData& d) { EXPECT_EQ(d.UserInfo->Number, ""); }, "5550100"},
        {"UserInfo", R"({"Name": "Ann", "Number": "5550100", "GetType": 777})",
         [](const UserData& d) { EXPECT_EQ(d.UserInfo->GetType, 0); }, "777"},
    };
    const std::string backupKey = BackupKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Key) + " = " + c.Value);
        Wiped();
        UserData registered;
        registered.UUId = "service-id-7";
        registered.SignCount = "group-9";
        registered.ConfigS2CData = ConfigS2CData{};
        // The limit for LastReportRemoveTimes: a report count of 9 cannot exceed the 5 removals in
        // total, so it is read as 5.
        registered.TotalRemoveTimes = 5;
        auto json = registered.ToJson();
        // Only this one value is spoiled in an otherwise sound record, so the error and the copy
        // can be put down to it.
        json[c.Key] = Json::parse(c.Value);
        const std::string text = json.dump();
        UserManager& users = LaunchWith(text);
        engine::LogCapture log;
        users.Init();
        c.Check(*users.UserData);
        EXPECT_EQ(users.UserData->UUId, "service-id-7");  // the rest of the record goes on as it was
        EXPECT_EQ(Service->Calls, (std::vector<std::string>{"Config"}));
        EXPECT_EQ(StoredText(backupKey), text);
        EXPECT_TRUE(log.HasError(c.Key));
        EXPECT_TRUE(log.HasError(backupKey));
        if (c.Hidden) {
            for (const auto& line : log.Errors())
                EXPECT_EQ(line.find(c.Hidden), std::string::npos) << line;
        }

        // Once saved in its mended form, the record reads cleanly: no second copy.
        Service->Answer(true);
        UserManager& next = Fresh();
        engine::LogCapture quiet;
        next.Init();
        // The message is evaluated only when the check fails, so Errors()[0] is not read from an
        // empty list.
        EXPECT_TRUE(quiet.Errors().empty()) << quiet.Errors()[0];
        c.Check(*next.UserData);
    }
}

// Level 3 and HeZiCount 8 are the upper limits themselves and must pass as valid. A range check
// that is off by one would log an error and add a second key.
TEST_F(PlayerTest, ARecordOfTheGamesOwnWritingIsKeptNowhereElse) {
    StoreRegisteredRecord([](UserData& data) {
        data.Level = 3;
        data.HeZiCount = 8;
        data.UserInfo = ::UserInfo{"Ann", "5550100", "ann@mail.example", "", 2};
    });
    UserManager& users = Fresh();
    engine::LogCapture log;
    users.Init();
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(users.Store().Keys(), (std::vector<std::string>{UserManager::StoreKey}));
}

// Unlike a value out of range, too much nesting rejects the whole record: Coin is 0 and not the 5
// in the text, and the player is registered anew. The depth limit matters because 200000 levels
// could exhaust the stack of a recursive reader.
TEST_F(PlayerTest, ARecordNestedFarDeeperThanItsFormatIsKeptAsideUnread) {
    const std::string deep =
        R"({"Coin": 5, "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    UserManager& users = LaunchWith(deep);
    engine::LogCapture log;
    users.Init();
    EXPECT_TRUE(log.HasError("nested deeper than 64 levels"));
    EXPECT_EQ(StoredText(BackupKey()), deep);
    EXPECT_TRUE(users.IsFirstGame);
    EXPECT_EQ(users.UserData->Coin, 0);
    EXPECT_EQ(Service->Calls, (std::vector<std::string>{"Register"}));
}

TEST_F(PlayerTest, WithoutAnOpenedStoreTheRecordLivesInMemoryAndSaysSo) {
    // Drops the manager the fixture set up, so that Instance makes one for which no store was
    // opened. The country is then set by hand.
    game::SingletonRegistry::ResetAll();
    UserManager& users = UserManager::Instance();
    users.CountryCode = "US";
    engine::LogCapture log;
    users.Init();
    EXPECT_TRUE(log.HasError("settings store was opened"));
    EXPECT_TRUE(users.Store().IsInMemory());
    ASSERT_TRUE(users.UserData);
}

}  // namespace
}  // namespace playertest
