// The payee record for gold withdrawals, and the per-country rules of the payment channels
// (how many there are, which need the payee's name, which pay to an e-mail instead of a phone).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

class UserInfo {
public:
    std::string Name;       // the payee's name
    std::string Number;     // phone number without the country prefix (UserManager.PhoneAreaNumber)
    std::string Email;      // the payee's e-mail address
    std::string OtherInfo;  // free text with the payee's channel details
    int32_t GetType = 0;    // chosen channel: 0-based position among the channels of the country

    void Init() {}

    // The rules for UserManager.CountryCode (compared exactly, upper case as the host reports it).
    // Defined with the country's owner (UserManager.cpp); the forms below take the country.
    static int GetTypeCount();
    static bool IsName(int getType);          // the channel needs the payee's name
    static bool IsEmail(int getType);         // the channel pays to an e-mail; otherwise to the phone number
    static std::string GetTypeCountryCode();  // code in the names of the channel pictures

    // The same rules for a given country.
    static int GetTypeCount(std::string_view country);
    static bool IsName(std::string_view country, int getType);
    static bool IsEmail(std::string_view country, int getType);
    static std::string GetTypeCountryCode(std::string_view country);

    // More than 4 characters (the payee form applies its own length checks on top).
    static bool IsOkPhoneNumber(std::string_view number);

    bool operator==(const UserInfo&) const = default;
};

// Keys "Name", "Number", "Email", "OtherInfo", "GetType". Null or missing keys keep the
// defaults; a value of the wrong type keeps the default and logs one error line.
void to_json(nlohmann::ordered_json& j, const UserInfo& info);
void from_json(const nlohmann::ordered_json& j, UserInfo& info);
