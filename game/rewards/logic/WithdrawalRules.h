// What the withdrawal screens decide, as plain values: the payee entry's checks and its channel
// toggles, the confirmation's payee text and picture, the statistics heading, and whether the
// service accepted a withdrawal. Lengths are counted in characters (code points), not bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace WithdrawalRules {

// Text rows.
constexpr int RefusedTip = 2;           // a withdrawal refused, or no answer
constexpr int LevelTitleText = 16;      // "Level {0}" on the withdrawal screen
constexpr int NewcomerStatsText = 107;  // statistics heading below level 3
constexpr int StatsText = 41;           // statistics heading from level 3 on
constexpr int NameTip = 95;             // the channel needs a name of 2 characters or more
constexpr int EmailTip = 106;           // an e-mail of 6 characters or more
constexpr int NumberTip = 96;           // a number of 5 characters or more
constexpr int OtherTip = 120;           // other-channel details of 5 characters or more

constexpr std::size_t MinName = 2, MinEmail = 6, MinNumber = 5, MinOther = 5;

// Characters the payee forms let the player type (the service takes more bytes than these
// can fill, even in four-byte characters).
constexpr int NameLimit = 40, EmailLimit = 64, NumberLimit = 15, OtherLimit = 200;

constexpr int MaxChannels = 3;  // toggles on the entry panel; no country offers more
constexpr const char* OtherPicture = "Atlas/PaysChannel/pay_other";
constexpr const char* FallbackPictureCode = "us";  // for a country without a picture set

std::size_t Characters(std::string_view utf8);

// What one channel of the player's country asks for.
struct Channel {
    bool IsName = false;   // a name is needed
    bool IsEmail = false;  // paid to an e-mail (else to the phone number)
};
// The first check the entry fails, as its pop tip's text row, in the order name, e-mail,
// number; 0 when it passes. Only the field the channel pays to is checked.
int EntryTip(Channel channel, std::string_view name, std::string_view email, std::string_view number);
// 0 when the other-channel details are long enough, else OtherTip.
int OtherEntryTip(std::string_view details);

// The channel the entry panel starts on: the stored one while the country still offers it
// (a player whose country changed keeps no channel that is not there), else the first.
int OpeningChannel(std::optional<int> stored, int count);

// What the toggle at index i shows.
struct ToggleView {
    bool Shown = false;
    bool On = false;
    std::string Picture;  // its "Background" (shown toggles only)
};
std::vector<ToggleView> Toggles(int count, int chosen, std::string_view pictureCode);
// After a toggle changed: the last shown toggle that is on, 0 when none is.
int ChosenChannel(const std::vector<bool>& isOn, int count);

// "Atlas/PaysChannel/pay_" + code + (channel + 1).
std::string ChannelPicture(std::string_view pictureCode, int channel);

// What a channel card says over its picture: the kind of channel, and under it its number
// among the country's channels, so that two phone channels can be told apart.
constexpr int EmailChannelText = 360;   // "E-mail pay"
constexpr int MobileChannelText = 361;  // "Mobile pay"
constexpr int ChannelNumberText = 362;  // "Option {0}"
constexpr int OtherChannelText = 280;   // "Other method"
struct CardCaption {
    int TextId = 0;
    int Number = 0;  // 1-based; 0 shows no number
};
CardCaption ChannelCaption(bool isEmail, int channel);

// A payee record as the confirmation reads it.
struct Payee {
    std::string Name, Number, Email, OtherInfo;
    int GetType = 0;
};
constexpr const char* LeftToRightMark = "\u200E";  // invisible; starts a number's line
struct Summary {
    std::string Tip;      // shown as typed (never read as rich text)
    std::string Picture;  // the channel's card
    CardCaption Caption;  // and what it says
};
// The other-channel details alone when name, e-mail and number are all empty; else the name
// (when there is one) on its own line above the e-mail or the number with its area code (that
// line led by LeftToRightMark).
Summary Confirmation(const Payee& payee, bool isEmail, std::string_view areaNumber,
                     std::string_view pictureCode);

// The statistics heading's text row for the player's level, and the date right after it:
// "(2024.5.6)", no leading zeros.
int StatsTitleText(int level);
std::string StatsDate(int year, int month, int day);

// Accepted only when an answer came and its payload is exactly "0".
bool IsAccepted(bool answered, const std::optional<std::string>& bizResp);

}  // namespace WithdrawalRules
