/*
 * Checks how a player's record turns into JSON text and back, comparing exact output, values read
 * and the errors logged along the way. Most cases go through ToText and FromText: the first fixes
 * field order, defaults and number form, the second must accept old or partly damaged records and
 * refuse text that is no record at all. Bad single values cost only themselves and leave an error
 * in the log, which LogCapture collects from the moment it is constructed. Later cases cover the
 * reset of level state, the configuration read on its own, and the escaping of the board text held
 * as a string inside the record.
 */
#include "game/player/UserData.h"
#include "engine/log/Log.h"
#include "game/rules/SavedBoard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;

TEST(UserDataTest, NewRecordWritesEveryFieldInOrderWithItsDefault) {
    // Compared as one string, so a field that is added, moved, renamed or given another default
    // must be changed here too. Empty optionals are written as null instead of being left out, and
    // the float fields keep a decimal point (0.0) even when whole.
    const std::string expected =
        R"({"UUId":null,"SignCount":null,"ConfigS2CData":null,"Coin":0,"Gold":0.0,"Level":1,)"
        R"("RefreshCount":0,"UndoCount":0,"RemoveCount":0,"IsRefresh":false,"IsUndo":false,"IsRemove":false,)"
        R"("CurrentLevelHeZiCellCount":0,"HeZiCount":7,"IsRevive":false,"TotalRemoveTimes":0,)"
        R"("LastReportRemoveTimes":0,"CurrentLevelRemoveTimes":0,"IsOnBGM":true,"IsOnAudio":true,)"
        R"("GuideIndex":0,"GetLevelTaskIds":[],"GetRemoveTaskIds":[],"RankingNames":[],)"
        R"("SpecialRewardInfoAbandonTimes":0,"SpecialRewardForcePopVTimes":0,"CellInfos":null,)"
        R"("CellInfosLevel":0,"UserInfo":null,"GetGoldRewardTimes":0,"InfoRedPointIsShow":true,)"
        R"("GetCoinRemainTimes":0,"GetCoinLastTime":0,"RemoveGoldGet":0.0,"GetCoinDay":0,"GetCoinDayClaims":0,"LastServiceDay":0})";
    EXPECT_EQ(UserData{}.ToText(), expected);
}

TEST(UserDataTest, ConfigurationAndPayeeAreNestedObjectsWithTheirOwnKeys) {
    UserData data;
    data.ConfigS2CData = ConfigS2CData{};
    data.UserInfo = UserInfo{"Ana", "5550100", "ana@example.com", "branch 4", 2};
    Json j = data.ToJson();
    EXPECT_EQ(j["ConfigS2CData"].dump(),
              R"({"InitCoin":50,"DaoJuConsumeCoinCount":100,"AddHeZiConsumeCoinCount":500,)"
              R"("ReviveConsumeCoinCount":100,"SpecialRewardCoinCount":5,"LuckBoxCoinCount":3,)"
              R"("LuckBoxTimeInterval":120,"FPOP1":5,"FPOP2":3,"FV":5,"R1":7,"R2":4,"RA1":"1",)"
              R"("VCount":10,"CoinGetCount":10,"VInterval":5})");
    EXPECT_EQ(
        j["UserInfo"].dump(),
        R"({"Name":"Ana","Number":"5550100","Email":"ana@example.com","OtherInfo":"branch 4","GetType":2})");
}

TEST(UserDataTest, FilledRecordReadsBackEqual) {
    UserData data;
    data.UUId = "u-1";
    data.SignCount = "s-2";
    ConfigS2CData config;
    config.InitCoin = 80;
    config.RA1 = "x";
    config.FPOP1 = -1;
    data.ConfigS2CData = config;
    data.Coin = -3;
    // 0.1f has no exact binary form: widened to double it would print as 0.10000000149011612. The
    // text must hold the shortest digits that give the same float back, which is why 0.1 is
    // searched for below.
    data.Gold = 0.1f;
    data.Level = 3;
    data.RefreshCount = 1;
    data.UndoCount = 2;
    data.RemoveCount = 3;
    data.IsRefresh = data.IsUndo = data.IsRemove = data.IsRevive = true;
    data.CurrentLevelHeZiCellCount = 3;
    data.HeZiCount = 8;
    data.TotalRemoveTimes = 900;
    data.LastReportRemoveTimes = 880;
    data.CurrentLevelRemoveTimes = 20;
    data.IsOnBGM = data.IsOnAudio = false;
    data.GuideIndex = 6;
    data.GetLevelTaskIds = {1, 2};
    data.GetRemoveTaskIds = {7};
    data.RankingNames = {"ABCD", "Zoë"};
    data.SpecialRewardInfoAbandonTimes = 2;
    data.SpecialRewardForcePopVTimes = 1;
    data.CellInfos = R"([{"Index":0,"Layer":1,"CellId":4,"GroupInfo":{"X":0,"Y":1,"Index":2}}])";
    data.CellInfosLevel = 3;
    data.UserInfo = UserInfo{"N", "123456", "e@x", "o", 1};
    data.GetGoldRewardTimes = 4;
    data.InfoRedPointIsShow = false;
    data.GetCoinRemainTimes = 9;
    // Too large for 32 bits, so the round trip also shows that this field keeps 64-bit values
    // whole.
    data.GetCoinLastTime = 1710000000123;
    data.RemoveGoldGet = 0.35f;

    std::string text = data.ToText();
    EXPECT_NE(text.find(R"("Gold":0.1,)"), std::string::npos) << text;  // the float's own short form
    EXPECT_NE(text.find(R"("CellInfos":"[{\"Index\":0,)"), std::string::npos) << text;  // board as a string
    // Started after the writing, so the log check at the end covers the reading alone.
    engine::LogCapture log;
    auto back = UserData::FromText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
    EXPECT_TRUE(log.Errors().empty());
}

TEST(UserDataTest, RecordWrittenBeforeFieldsExistedLoadsTheirDefaults) {
    engine::LogCapture log;
    // The key the record does not know is skipped without an error, so a text with extra fields
    // still loads.
    auto data = UserData::FromText(R"({"Coin":120,"Level":3,"UUId":"old","FieldOfALaterVersion":{"a":1}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Coin, 120);
    EXPECT_EQ(data->Level, 3);
    EXPECT_EQ(data->UUId, "old");
    EXPECT_EQ(data->HeZiCount, 7);
    EXPECT_TRUE(data->IsOnBGM);
    EXPECT_TRUE(data->InfoRedPointIsShow);
    EXPECT_FALSE(data->ConfigS2CData);
    EXPECT_FALSE(data->CellInfos);
    EXPECT_TRUE(log.Errors().empty());
}

TEST(UserDataTest, NullsKeepDefaultsQuietlyAndWrongTypesKeepThemWithOneErrorEach) {
    engine::LogCapture log;
    // Each bad value is judged alone. 1e12 is a whole number like 2.0 but lies beyond a 32-bit
    // integer, 0 is not taken for false, and "1.5" is not converted from a string.
    auto data = UserData::FromText(R"({
        "HeZiCount": null, "UserInfo": null, "CellInfos": null,
        "Coin": "lots", "Level": 2.0, "GuideIndex": 1e12, "IsOnBGM": 0,
        "GetLevelTaskIds": [1, "two", 3], "Gold": "1.5",
        "ConfigS2CData": {"InitCoin": "9", "VCount": null, "R1": 8}
    })");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->HeZiCount, 7);
    EXPECT_FALSE(data->UserInfo);
    EXPECT_EQ(data->Coin, 0);
    EXPECT_EQ(data->Level, 2);  // a whole number written as a float is still that number
    EXPECT_EQ(data->GuideIndex, 0);
    EXPECT_TRUE(data->IsOnBGM);
    // Only the bad element is dropped; the good ones around it stay in their order.
    EXPECT_EQ(data->GetLevelTaskIds, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(data->Gold, 0.0f);
    ASSERT_TRUE(data->ConfigS2CData);
    EXPECT_EQ(data->ConfigS2CData->InitCoin, 50);
    EXPECT_EQ(data->ConfigS2CData->VCount, 10);
    EXPECT_EQ(data->ConfigS2CData->R1, 8);

    // Coin, GuideIndex, IsOnBGM, the task list, Gold and the nested InitCoin make six. The nulls
    // and Level 2.0 add nothing.
    ASSERT_EQ(log.Errors().size(), 6u);
    for (const char* key :
         {"\"Coin\"", "\"GuideIndex\"", "\"IsOnBGM\"", "\"GetLevelTaskIds\"", "\"Gold\"", "\"InitCoin\""})
        EXPECT_TRUE(log.HasError(key)) << key;
}

TEST(UserDataTest, ValuesTheGameCannotLayOutAreClampedInOneErrorLine) {
    engine::LogCapture log;
    bool changed = false;
    auto data = UserData::FromText(
        R"({"Level": 4, "HeZiCount": 9, "CurrentLevelHeZiCellCount": -1, "CellInfosLevel": 7,
            "RemoveCount": -3, "UserInfo": {"GetType": 5}})",
        nullptr, &changed);
    ASSERT_TRUE(data);
    EXPECT_TRUE(changed);
    EXPECT_EQ(data->Level, 3);  // saved in the moment the stage passed 3: level 3 it is
    EXPECT_EQ(data->HeZiCount, 8);
    EXPECT_EQ(data->CurrentLevelHeZiCellCount, 0);
    EXPECT_EQ(data->CellInfosLevel, 3);
    EXPECT_EQ(data->RemoveCount, 0);
    EXPECT_EQ(data->UserInfo->GetType, 0);
    // Six values were clamped, yet they share one line, unlike wrong types, which are logged one
    // by one.
    ASSERT_EQ(log.Errors().size(), 1u);
    const std::string& line = log.Errors()[0];
    for (const char* part :
         {"Level 4 -> 3", "HeZiCount 9 -> 8", "CurrentLevelHeZiCellCount -1 -> 0", "CellInfosLevel 7 -> 3",
          "RemoveCount -3 -> 0", "UserInfo.GetType out of range -> 0"})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
    EXPECT_EQ(line.find("5"), std::string::npos) << line;  // the payee's channel is named, not quoted

    // Values on the upper limits, Level 3 and HeZiCount 8, must pass untouched. `changed` is still
    // true from the first read, so it ends up false only if FromText writes it on a read without
    // corrections.
    UserData own;
    own.Level = 3;
    own.HeZiCount = 8;
    own.UserInfo = ::UserInfo{"Ann", "5550100", "", "", 2};
    EXPECT_TRUE(UserData::FromText(own.ToText(), nullptr, &changed));
    EXPECT_FALSE(changed);
}

// No format of ours nests more than a few levels; far deeper text is refused before it is parsed.
TEST(UserDataTest, TheRecordAndItsBoardTextRefuseNestingFarDeeperThanTheirFormats) {
    // Gives `depth` arrays inside each other. The record's own braces are one more level, hence
    // depth - 1 below: 64 arrays and the object make 65, the first depth refused. At 200000, code
    // that recursed once per level could run out of stack.
    auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    for (std::size_t depth : {std::size_t(65), std::size_t(200000)}) {
        std::string error;
        EXPECT_FALSE(UserData::FromText(R"({"Coin": 1, "x": )" + nested(depth - 1) + "}", &error)) << depth;
        EXPECT_EQ(error, "nested deeper than 64 levels");
        // The board reader reports refusal by throwing, where FromText returns nothing and fills
        // `error`.
        try {
            SavedBoard::Read(nested(depth), {9, 8, 6});
            ADD_FAILURE() << "a board nested " << depth << " deep was read";
        } catch (const SavedBoardError& e) {
            EXPECT_NE(std::string(e.what()).find("nested deeper than 64 levels"), std::string::npos)
                << e.what();
        }
    }
    // 64 levels are still read, brackets inside strings do not count, and a quote escaped in a
    // string does not end it.
    auto at64 = UserData::FromText(R"({"Coin": 1, "x": )" + nested(63) + R"(, "s": "\"[[[[[[[[[[[["})");
    ASSERT_TRUE(at64);
    EXPECT_EQ(at64->Coin, 1);
}

// Some of these are valid JSON but no object, others are cut short, carry an extra brace after the
// end, or hold a byte that is not UTF-8.
TEST(UserDataTest, TextThatIsNoRecordGivesNothing) {
    for (const char* text :
         {"", "{", "[]", "42", "null", "\"UserData\"", "{\"Coin\":1}}", "{\"Coin\":\"\xff\"}"}) {
        // Declared inside the loop, so a message left by the previous text cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(UserData::FromText(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(UserDataTest, BrokenUtf8FromOutsideStillWritesReadableJson) {
    UserData data;
    // The byte C3 opens a two-byte character whose second byte is absent. It comes back as EF BF
    // BD, the replacement character U+FFFD, and the rest of the id survives.
    data.UUId = std::string("id-\xc3");  // cut in the middle of a character
    auto back = UserData::FromText(data.ToText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->UUId, "id-\xef\xbf\xbd");
}

TEST(UserDataTest, ClearDataResetsOnlyTheLevelsToolsAndFlags) {
    UserData data;
    data.Level = 3;
    data.Coin = 40;
    data.Gold = 2.5f;
    data.HeZiCount = 8;
    data.CurrentLevelHeZiCellCount = 2;
    data.RefreshCount = data.UndoCount = data.RemoveCount = 1;
    data.IsRefresh = data.IsUndo = data.IsRemove = data.IsRevive = true;
    // Copied after filling, then reset by hand, so comparing whole records also catches a
    // ClearData that touches Level, the coins or the HeZi counts.
    UserData expected = data;
    expected.RefreshCount = expected.UndoCount = expected.RemoveCount = 0;
    expected.IsRefresh = expected.IsUndo = expected.IsRemove = expected.IsRevive = false;

    data.ClearData();
    EXPECT_EQ(data, expected);
}

TEST(ConfigS2CDataTest, ServiceAnswerReadsTolerantlyFromEitherJsonKind) {
    engine::LogCapture log;
    // Parsed as plain json, which sorts its keys, while the record uses ordered_json; the
    // conversion has to work for both. RA1 is a string field, so the number 2 is refused with one
    // error and "1" stays, while the unknown bizCode passes silently.
    auto config = nlohmann::json::parse(R"({"InitCoin":80,"RA1":2,"VCount":null,"bizCode":"SUC-CODE"})")
                      .get<ConfigS2CData>();
    EXPECT_EQ(config.InitCoin, 80);
    EXPECT_EQ(config.RA1, "1");
    EXPECT_EQ(config.VCount, 10);
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.HasError("\"RA1\""));

    nlohmann::json j = config;
    EXPECT_EQ(j.get<ConfigS2CData>(), config);
    EXPECT_FALSE(config.IsPlayAd());
}

TEST(UserDataTest, BoardTextIsEscapedExactlyAsTheJsonLibraryWouldAndBrokenBytesBecomeReplacements) {
    const std::string valid[] = {
        R"([{"Index":0,"GroupInfo":{"X":1}}])",
        "tab\there\nnew\\line\r\b\f",
        std::string("nul\0bel\x07", 8),
        "del\x7f ünï 中文 😀 \u0800\uffff",
        "",
    };
    // Both routes must give the same bytes. Only valid text is compared this way, since the
    // library's dump() by default throws on broken UTF-8.
    for (const auto& text : valid) {
        UserData data;
        data.CellInfos = text;
        EXPECT_EQ(data.ToText(), data.ToJson().dump()) << text;
    }
    // Bytes that cannot continue a character are replaced one by one. After ED only 80 to 9F may
    // follow, so A0 does not belong to it: ED, A0 and 80 become three replacements, and reading
    // resumes in time to keep the "!". Likewise F4 allows at most 8F next, so F4 90 80 80 gives
    // four.
    const std::pair<std::string, std::string> broken[] = {
        {"a\xc3", "a\xef\xbf\xbd"},                                                // cut off
        {"\xc0\x80", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // overlong
        {"\xed\xa0\x80!", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!"},                // a surrogate half
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // beyond U+10FFFF
    };
    for (const auto& [text, expected] : broken) {
        UserData data;
        data.CellInfos = text;
        auto back = UserData::FromText(data.ToText());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->CellInfos, expected);
    }
}

}  // namespace
