#include "game/player/UserInfo.h"

#include "game/player/RecordJson.h"

#include "engine/text/Utf8.h"

#include <array>

namespace {

// How a rule depends on the chosen channel.
enum class ByChannel { No, Yes, Channel0, NotChannel0 };

// Rules only tell channel 0 from the rest, so channels 1 and 2 get the same answer. The return
// after the switch covers a value outside the enum.
bool Applies(ByChannel rule, int getType) {
    switch (rule) {
    case ByChannel::No:
        return false;
    case ByChannel::Yes:
        return true;
    case ByChannel::Channel0:
        return getType == 0;
    case ByChannel::NotChannel0:
        return getType != 0;
    }
    return false;
}

struct CountryRule {
    std::string_view Country;
    int Channels;
    ByChannel Name;
    ByChannel Email;
    std::string_view PictureCode;  // empty: the country code in lower case
};

using B = ByChannel;
// The size must equal the number of rows: a missing row would leave a blank entry with 0 channels,
// which an empty country code would match before reaching the fallback.
constexpr std::array<CountryRule, 21> Rules{{
    {"AE", 2, B::No, B::No, ""},
    {"AR", 3, B::Yes, B::Channel0, ""},
    {"AU", 3, B::NotChannel0, B::Channel0, "us"},
    {"BD", 1, B::No, B::No, ""},
    {"BR", 2, B::NotChannel0, B::Yes, ""},
    {"CA", 3, B::NotChannel0, B::Channel0, "us"},
    {"DE", 1, B::No, B::Yes, "de"},
    {"FR", 1, B::No, B::Yes, "de"},
    {"GB", 2, B::No, B::Channel0, ""},
    {"ID", 2, B::No, B::Channel0, ""},
    {"IN", 1, B::No, B::No, ""},
    {"JP", 2, B::No, B::No, ""},
    {"KR", 3, B::Yes, B::Channel0, ""},
    {"MX", 3, B::Yes, B::Channel0, ""},
    {"NP", 1, B::No, B::No, ""},
    {"PE", 1, B::No, B::No, ""},
    {"PH", 2, B::NotChannel0, B::Channel0, ""},
    {"PK", 2, B::No, B::No, ""},
    {"RU", 2, B::No, B::Channel0, ""},
    {"SA", 1, B::Yes, B::No, ""},
    {"US", 3, B::NotChannel0, B::Channel0, "us"},
}};
constexpr CountryRule OtherCountries{"", 3, B::Yes, B::Channel0, ""};

// Matching is exact and case-sensitive: "US" finds its row, "us" gets the fallback. The reference
// stays valid, as both sources are constants of static lifetime.
const CountryRule& RuleOf(std::string_view country) {
    for (const auto& rule : Rules)
        if (rule.Country == country) return rule;
    return OtherCountries;
}

}  // namespace

int UserInfo::GetTypeCount(std::string_view country) {
    return RuleOf(country).Channels;
}
bool UserInfo::IsName(std::string_view country, int getType) {
    return Applies(RuleOf(country).Name, getType);
}
bool UserInfo::IsEmail(std::string_view country, int getType) {
    return Applies(RuleOf(country).Email, getType);
}

// "AU" gives "us" from its row, "BR" has no picture code and gives "br", and an unlisted "ZZ"
// gives "zz".
std::string UserInfo::GetTypeCountryCode(std::string_view country) {
    const CountryRule& rule = RuleOf(country);
    if (!rule.PictureCode.empty()) return std::string(rule.PictureCode);
    std::string lower(country);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool UserInfo::IsOkPhoneNumber(std::string_view number) {
    // Characters, not bytes: a number typed with non-ASCII digits counts each digit once.
    return engine::Utf8::Characters(number) > 4;
}

void to_json(nlohmann::ordered_json& j, const UserInfo& info) {
    j = nlohmann::ordered_json::object();
    j["Name"] = info.Name;
    j["Number"] = info.Number;
    j["Email"] = info.Email;
    j["OtherInfo"] = info.OtherInfo;
    j["GetType"] = info.GetType;
}

void from_json(const nlohmann::ordered_json& j, UserInfo& info) {
    if (!j.is_object()) return;
    // The payee's details stay out of the logs, even when they were stored with the wrong type.
    using Reader = game::RecordReader<nlohmann::ordered_json>;
    Reader reader(j, "UserInfo", Reader::Values::Hidden);
    reader.Read("Name", info.Name);
    reader.Read("Number", info.Number);
    reader.Read("Email", info.Email);
    reader.Read("OtherInfo", info.OtherInfo);
    // The range is not checked here; UserData::ClampToRange resets a channel outside 0..2 to 0.
    reader.Read("GetType", info.GetType);
}
