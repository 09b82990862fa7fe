/*
 * Checks the static payout rules of UserInfo, which take no country argument but read CountryCode
 * from the UserManager singleton. Each table row therefore sets the country there first and then
 * asks for the channel count, the picture code and the flags of each channel. The phone number
 * check needs no such state.
 */
#include "game/player/UserInfo.h"
#include "game/player/UserManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ChannelRules {
    const char* Country;
    int Channels;
    // Both lists need one entry for each channel, since the loop indexes them without a bounds
    // check.
    std::vector<bool> Name;   // per channel
    std::vector<bool> Email;  // per channel; false = paid to the phone number
    const char* PictureCode;
};

TEST(UserInfoTest, PayeeRulesFollowTheReportedCountry) {
    const ChannelRules cases[] = {
        {"US", 3, {false, true, true}, {true, false, false}, "us"},
        {"DE", 1, {false}, {true}, "de"},
        {"CN", 3, {true, true, true}, {true, false, false}, "cn"},  // not in the table: the general rule
        {"FR", 1, {false}, {true}, "de"},
        {"BR", 2, {false, true}, {true, true}, "br"},
        {"in", 3, {true, true, true}, {true, false, false}, "in"},  // compared exactly: lower case is unknown
    };
    for (const auto& c : cases) {
        UserManager::Instance().CountryCode = c.Country;
        EXPECT_EQ(UserInfo::GetTypeCount(), c.Channels) << c.Country;
        EXPECT_EQ(UserInfo::GetTypeCountryCode(), c.PictureCode) << c.Country;
        for (int ch = 0; ch < c.Channels; ++ch) {
            EXPECT_EQ(UserInfo::IsName(ch), c.Name[ch]) << c.Country << " channel " << ch;
            EXPECT_EQ(UserInfo::IsEmail(ch), c.Email[ch]) << c.Country << " channel " << ch;
        }
    }
    // Drops the manager that still holds the last country, so later tests start without it.
    game::SingletonRegistry::ResetAll();
}

TEST(UserInfoTest, PhoneNumberNeedsMoreThanFourCharacters) {
    EXPECT_FALSE(UserInfo::IsOkPhoneNumber(""));
    EXPECT_FALSE(UserInfo::IsOkPhoneNumber("1234"));
    EXPECT_TRUE(UserInfo::IsOkPhoneNumber("12345"));
    // Counts characters, not bytes: a byte count would accept these 8 bytes.
    EXPECT_FALSE(UserInfo::IsOkPhoneNumber("\u0661\u0662\u0663\u0664"));  // four Arabic-Indic digits, 8 bytes
    EXPECT_TRUE(UserInfo::IsOkPhoneNumber("\u0661\u0662\u0663\u0664\u0665"));
}

}  // namespace
