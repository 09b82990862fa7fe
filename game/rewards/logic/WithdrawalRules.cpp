/*
 * Decides what the withdrawal screens accept and show, without touching a panel or the stored
 * user. The entry side checks lengths and works out the toggles; the confirmation side builds
 * text, picture and caption from a payee. Channels are 0-based in every parameter and become
 * 1-based only in picture names and captions.
 */
#include "game/rewards/logic/WithdrawalRules.h"

#include "engine/text/Utf8.h"

namespace WithdrawalRules {

std::size_t Characters(std::string_view utf8) {
    return engine::Utf8::Characters(utf8);
}

// A channel that wants a name and an e-mail, given 2 and 5 characters, passes the first check and
// fails the second, so the result is 106.
int EntryTip(Channel channel, std::string_view name, std::string_view email, std::string_view number) {
    if (channel.IsName && Characters(name) < MinName) return NameTip;
    if (channel.IsEmail && Characters(email) < MinEmail) return EmailTip;
    if (!channel.IsEmail && Characters(number) < MinNumber) return NumberTip;
    return 0;
}

int OtherEntryTip(std::string_view details) {
    return Characters(details) < MinOther ? OtherTip : 0;
}

int OpeningChannel(std::optional<int> stored, int count) {
    if (stored && *stored >= 0 && *stored < count) return *stored;
    return 0;
}

std::string ChannelPicture(std::string_view pictureCode, int channel) {
    return "Atlas/PaysChannel/pay_" + std::string(pictureCode) + std::to_string(channel + 1);
}

// The result has MaxChannels entries whatever the count, so surplus toggles can be hidden: with
// count 2, index 2 has Shown false and no picture.
std::vector<ToggleView> Toggles(int count, int chosen, std::string_view pictureCode) {
    std::vector<ToggleView> toggles(MaxChannels);
    for (int i = 0; i < MaxChannels; ++i) {
        ToggleView& t = toggles[static_cast<std::size_t>(i)];
        t.Shown = i < count;
        t.On = i == chosen;
        if (t.Shown) t.Picture = ChannelPicture(pictureCode, i);
    }
    return toggles;
}

// If two toggles are on at once, the later one wins: {on, on, off} with count 2 gives 1.
int ChosenChannel(const std::vector<bool>& isOn, int count) {
    int chosen = 0;
    for (int i = 0; i < count && i < static_cast<int>(isOn.size()); ++i)
        if (isOn[static_cast<std::size_t>(i)]) chosen = i;
    return chosen;
}

CardCaption ChannelCaption(bool isEmail, int channel) {
    return {isEmail ? EmailChannelText : MobileChannelText, channel + 1};
}

Summary Confirmation(const Payee& payee, bool isEmail, std::string_view areaNumber,
                     std::string_view pictureCode) {
    // The empty fields alone mark an other-channel payee; isEmail and GetType play no part on this
    // path.
    if (payee.Name.empty() && payee.Email.empty() && payee.Number.empty())
        return {payee.OtherInfo, OtherPicture, {OtherChannelText, 0}};
    Summary s;
    s.Picture = ChannelPicture(pictureCode, payee.GetType);
    s.Caption = ChannelCaption(isEmail, payee.GetType);
    if (isEmail) {
        s.Tip = payee.Name.empty() ? payee.Email : payee.Name + "\n" + payee.Email;
    } else {
        // A phone number reads left to right in every language: the mark in front keeps its "+"
        // and its digits in that order inside right-to-left text.
        const std::string number = std::string(areaNumber) + "-" + payee.Number;
        s.Tip = payee.Name.empty() ? LeftToRightMark + number
                                   : payee.Name + "\n" + LeftToRightMark + "+" + number;
    }
    return s;
}

int StatsTitleText(int level) {
    return level < 3 ? NewcomerStatsText : StatsText;
}

std::string StatsDate(int year, int month, int day) {
    // (appended: g++ 12 at -O2 warns falsely, -Wrestrict, about "literal" + a temporary string)
    return std::string("(")
        .append(std::to_string(year))
        .append(".")
        .append(std::to_string(month))
        .append(".")
        .append(std::to_string(day))
        .append(")");
}

// The payload is tested for presence before it is read, so an answer without one counts as not
// accepted.
bool IsAccepted(bool answered, const std::optional<std::string>& bizResp) {
    return answered && bizResp && *bizResp == "0";
}

}  // namespace WithdrawalRules
