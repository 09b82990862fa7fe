// The withdrawal screens' decisions as tables: the entry checks at their exact lengths, the
// channel toggles, the confirmation's text and picture, the statistics heading, the answer.
#include "game/rewards/logic/WithdrawalRules.h"

#include <gtest/gtest.h>

namespace {

namespace W = WithdrawalRules;

TEST(WithdrawalRules, TheEntryChecksNameThenEmailOrNumberAtTheirLengths) {
    const W::Channel nameAndEmail{true, true}, nameAndPhone{true, false}, email{false, true},
        phone{false, false};
    struct Case {
        W::Channel Channel;
        const char *Name, *Email, *Number;
        int Tip;
    };
    const Case cases[] = {
        {nameAndPhone, "A", "", "12345", W::NameTip},       // one character is not a name
        {phone, "A", "", "12345", 0},                       // unless the channel needs none
        {nameAndPhone, "Al", "", "12345", 0},               // two characters are
        {nameAndPhone, "", "", "", W::NameTip},             // the name is checked first
        {nameAndEmail, "Al", "a@b.c", "", W::EmailTip},     // five characters
        {nameAndEmail, "Al", "a@b.co", "", 0},              // six
        {email, "", "a@b.co", "", 0},                       // no name needed, none checked
        {email, "", "a@b.c", "12345", W::EmailTip},         // an e-mail channel ignores the number
        {phone, "", "", "1234", W::NumberTip},              // four digits
        {phone, "", "", "12345", 0},                        // five
        {phone, "", "not-used", "1234", W::NumberTip},      // a phone channel ignores the e-mail
        {nameAndPhone, "\u0639\u0644", "", "12345", 0},     // two Arabic letters (four bytes)
        {nameAndPhone, "\u0639", "", "12345", W::NameTip},  // one (two bytes)
        {email, "", "\u00e9@b.c", "", W::EmailTip},         // five characters in six bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " | " + c.Email + " | " + c.Number);
        EXPECT_EQ(W::EntryTip(c.Channel, c.Name, c.Email, c.Number), c.Tip);
    }
    EXPECT_EQ(W::NameTip, 95);
    EXPECT_EQ(W::EmailTip, 106);
    EXPECT_EQ(W::NumberTip, 96);
}

TEST(WithdrawalRules, OtherChannelDetailsNeedFiveCharacters) {
    EXPECT_EQ(W::OtherEntryTip("1234"), 120);
    EXPECT_EQ(W::OtherEntryTip("12345"), 0);
    EXPECT_EQ(W::OtherEntryTip(""), 120);
    EXPECT_EQ(W::OtherEntryTip("\u0628\u0646\u0643 \u0633"), 0);  // five characters, nine bytes
    EXPECT_EQ(W::OtherEntryTip("\u0628\u0646\u0643 "), 120);
}

TEST(WithdrawalRules, TogglesShowTheCountrysChannelsWithTheirPictures) {
    auto shown = [](const std::vector<W::ToggleView>& t) {
        std::string s;
        for (auto& v : t)
            s += v.Shown ? (v.On ? "O" : "o") : "-";
        return s;
    };
    EXPECT_EQ(shown(W::Toggles(3, 0, "us")), "Ooo");
    EXPECT_EQ(shown(W::Toggles(3, 2, "us")), "ooO");
    EXPECT_EQ(shown(W::Toggles(2, 1, "gb")), "oO-");
    EXPECT_EQ(shown(W::Toggles(1, 0, "in")), "O--");
    const auto us = W::Toggles(3, 2, "us");
    EXPECT_EQ(us[0].Picture, "Atlas/PaysChannel/pay_us1");
    EXPECT_EQ(us[1].Picture, "Atlas/PaysChannel/pay_us2");
    EXPECT_EQ(us[2].Picture, "Atlas/PaysChannel/pay_us3");
    EXPECT_EQ(W::Toggles(1, 0, "in")[1].Picture, "") << "hidden toggles get no picture";

    // The last shown toggle that is on wins; none on, or only hidden ones: the first channel.
    struct Case {
        std::vector<bool> On;
        int Count, Chosen;
    };
    for (const Case& c :
         {Case{{false, false, true}, 3, 2}, Case{{true, true, false}, 3, 1},
          Case{{false, false, false}, 3, 0}, Case{{false, false, true}, 2, 0}, Case{{true}, 3, 0}}) {
        EXPECT_EQ(W::ChosenChannel(c.On, c.Count), c.Chosen);
    }
}

TEST(WithdrawalRules, TheEntryOpensOnTheStoredChannelWhileTheCountryHasIt) {
    EXPECT_EQ(W::OpeningChannel(std::nullopt, 3), 0);
    EXPECT_EQ(W::OpeningChannel(2, 3), 2);
    EXPECT_EQ(W::OpeningChannel(2, 1), 0) << "stored in a three-channel country, now in a one-channel one";
    EXPECT_EQ(W::OpeningChannel(-1, 3), 0);
}

TEST(WithdrawalRules, TheConfirmationShowsThePayeeAsEntered) {
    struct Case {
        W::Payee Payee;
        bool IsEmail;
        const char *Tip, *Picture;
        W::CardCaption Caption;
    };
    const W::CardCaption other{W::OtherChannelText, 0};
    const Case cases[] = {
        {{"", "", "ann@example.com", "", 0},
         true,
         "ann@example.com",
         "Atlas/PaysChannel/pay_us1",
         {W::EmailChannelText, 1}},
        {{"Ann Lee", "", "ann@example.com", "", 0},
         true,
         "Ann Lee\nann@example.com",
         "Atlas/PaysChannel/pay_us1",
         {W::EmailChannelText, 1}},
        {{"", "5550100", "", "", 1},
         false,
         "\u200E1-5550100",
         "Atlas/PaysChannel/pay_us2",
         {W::MobileChannelText, 2}},
        {{"Ann Lee", "5550100", "", "", 2},
         false,
         "Ann Lee\n\u200E+1-5550100",
         "Atlas/PaysChannel/pay_us3",
         {W::MobileChannelText, 3}},
        {{"", "", "", "Bank 12 34", 0}, false, "Bank 12 34", W::OtherPicture, other},
        {{"", "", "", "", 0}, false, "", W::OtherPicture, other},
        // Details typed for another method do not hide a payee entered for a channel.
        {{"", "5550100", "", "kept aside", 1},
         false,
         "\u200E1-5550100",
         "Atlas/PaysChannel/pay_us2",
         {W::MobileChannelText, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tip);
        const W::Summary s = W::Confirmation(c.Payee, c.IsEmail, "1", "us");
        EXPECT_EQ(s.Tip, c.Tip);
        EXPECT_EQ(s.Picture, c.Picture);
        EXPECT_EQ(s.Caption.TextId, c.Caption.TextId);
        EXPECT_EQ(s.Caption.Number, c.Caption.Number);
    }
}

TEST(WithdrawalRules, StatisticsHeadingAndAnswer) {
    EXPECT_EQ(W::StatsTitleText(1), 107);
    EXPECT_EQ(W::StatsTitleText(2), 107);
    EXPECT_EQ(W::StatsTitleText(3), 41);
    // Right after the heading, no space: "Withdrawal statistics(2024.5.6)".
    EXPECT_EQ(W::StatsDate(2024, 5, 6), "(2024.5.6)");
    EXPECT_EQ(W::StatsDate(2025, 12, 31), "(2025.12.31)");

    EXPECT_TRUE(W::IsAccepted(true, std::string("0")));
    EXPECT_FALSE(W::IsAccepted(true, std::string("1")));
    EXPECT_FALSE(W::IsAccepted(true, std::string("00")));
    EXPECT_FALSE(W::IsAccepted(true, std::nullopt)) << "a refusal carries no payload";
    EXPECT_FALSE(W::IsAccepted(false, std::nullopt));
}

}  // namespace
