#include "game/ui/CurrencyFormat.h"

#include "engine/log/Log.h"
#include "engine/text/NumberText.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

using Placement = CurrencyCulture::Placement;

// Every culture a player's country can give (language, "-", country), plus th-TH, which only an
// explicit code reaches. Symbols, separators and group sizes are those the game has always shown.
const std::vector<CurrencyCulture>& Cultures() {
    // Built on first use and not changed afterwards, so the pointers FindCulture returns stay
    // valid.
    static const std::vector<CurrencyCulture> cultures = {
        {"bn-BD", "\u09F3", Placement::SymbolSpaceNumber, 2, ".", ",", {3, 2}},
        {"ne-NP", "\u0928\u0947\u0930\u0942", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"ur-PK", "Rs", Placement::SymbolFirst, 0, ".", ",", {3}},
        {"ar-AE", "\u062F.\u0625.\u200F", Placement::SymbolSpaceNumber, 2, ".", ",", {3}},
        {"fil-PH", "\u20B1", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"es-MX", "$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"es-PE", "S/", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"pt-BR", "R$", Placement::SymbolSpaceNumber, 2, ",", ".", {3}},
        {"ko-KR", "\u20A9", Placement::SymbolFirst, 0, ".", ",", {3}},
        {"en-AU", "$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"de-DE", "\u20AC", Placement::NumberSpaceSymbol, 2, ",", ".", {3}},
        {"es-AR", "$", Placement::SymbolFirst, 2, ",", ".", {3}},
        {"ja-JP", "\uFFE5", Placement::SymbolFirst, 0, ".", ",", {3}},
        {"id-ID", "Rp", Placement::SymbolFirst, 0, ",", ".", {3}},
        {"ar-SA", "\u0631.\u0633.\u200F", Placement::SymbolSpaceNumber, 2, ".", ",", {3}},
        {"en-GB", "\u00A3", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"hi-IN", "\u20B9", Placement::SymbolSpaceNumber, 2, ".", ",", {3, 2}},
        {"en-US", "$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"ru-RU", "\u20BD", Placement::NumberSpaceSymbol, 2, ",", "\u00A0", {3}},
        {"fr-FR", "\u20AC", Placement::NumberSpaceSymbol, 2, ",", "\u00A0", {3}},
        {"en-CA", "$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"zh-CN", "\uFFE5", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"zh-HK", "HK$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"zh-MO", "MOP$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"zh-SG", "$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"zh-TW", "$", Placement::SymbolFirst, 2, ".", ",", {3}},
        {"th-TH", "THB", Placement::SymbolFirst, 2, ".", ",", {3}},
    };
    return cultures;
}

// Folds only the ASCII letters; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsWhite(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A non-negative decimal number: `digits` (most significant first, no leading zero) with
// `point` of them before the decimal point (zero or negative for values below 0.1).
struct Decimal {
    std::string digits;
    // Digits "125" with point 1 mean 1.25; "5" with point 0 means 0.5, and with point -1 it means
    // 0.05.
    int point = 0;
};

// The exact decimal value of a finite non-negative float (m × 2^e written out in full).
Decimal ExactDecimal(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);  // (the browser's C++ library has no std::bit_cast)
    bits &= 0x7FFFFFFFu;
    const int biased = static_cast<int>(bits >> 23);
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    int exponent = -149;
    if (biased != 0) {
        mantissa |= 0x800000u;
        exponent = biased - 150;
    }
    if (mantissa == 0) return {};

    // Little-endian base-10 digits of mantissa × (2 or 5)^|exponent|.
    std::vector<std::uint8_t> number;
    for (std::uint32_t m = mantissa; m != 0; m /= 10)
        number.push_back(static_cast<std::uint8_t>(m % 10));
    const unsigned factor = exponent >= 0 ? 2 : 5;
    for (int i = 0; i < std::abs(exponent); ++i) {
        unsigned carry = 0;
        for (auto& d : number) {
            const unsigned v = d * factor + carry;
            d = static_cast<std::uint8_t>(v % 10);
            carry = v / 10;
        }
        while (carry != 0) {
            number.push_back(static_cast<std::uint8_t>(carry % 10));
            carry /= 10;
        }
    }

    Decimal result;
    for (auto it = number.rbegin(); it != number.rend(); ++it)
        result.digits.push_back(static_cast<char>('0' + *it));
    result.point = static_cast<int>(result.digits.size()) + (exponent < 0 ? exponent : 0);
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Adds one unit in the last place of a digit string; "99" becomes "100".
std::string Increment(std::string digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return digits;
        }
        *it = '0';
    }
    // Reached when every digit was 9, and also for an empty string, which becomes "1".
    return "1" + digits;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one; a carry can make
// the result one digit longer ("9996" kept to 3 is "1000").
std::string RoundDigits(const std::string& digits, int keep) {
    if (keep < 0) return "";
    if (static_cast<std::size_t>(keep) >= digits.size()) return digits;
    std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
    // With keep 0 the kept part is empty, so "7" rounds up to "1" and "4" gives "".
    if (digits[static_cast<std::size_t>(keep)] >= '5') kept = Increment(kept);
    return kept;
}

// The amount scaled by 10^decimals and rounded: first to the 7 significant digits a
// single-precision amount carries, then to the currency's decimals, halves away from zero.
std::string ScaledDigits(float amount, int decimals) {
    constexpr int SignificantDigits = 7;
    Decimal value = ExactDecimal(amount);
    if (value.digits.empty()) return "0";

    const std::size_t before =
        value.digits.size() > SignificantDigits ? SignificantDigits : value.digits.size();
    // This first rounding repairs decimal halves that a float can't hold. 0.005 is stored as
    // 0.00499999988..., becomes 0.005000000 here and then rounds to 0.01; rounding straight to two
    // decimals would give 0.00.
    std::string rounded = RoundDigits(value.digits, SignificantDigits);
    if (rounded.size() > before) ++value.point;  // 9999999|5 carried into a new leading digit
    value.digits = rounded;

    const int integerDigits = value.point + decimals;  // digits left of the point after scaling
    // The value is then below a tenth of the smallest unit shown, so it rounds to zero.
    if (integerDigits < 0) return "0";
    std::string scaled;
    if (static_cast<std::size_t>(integerDigits) >= value.digits.size()) {
        scaled = value.digits;
        // Pads up to the currency's decimals: 1234.5 with two decimals has digits "12345" and
        // point 4, so one zero makes it "123450".
        scaled.append(static_cast<std::size_t>(integerDigits) - value.digits.size(), '0');
    } else {
        // 0.125 with two decimals keeps two digits of "125" and rounds up to "13".
        scaled = RoundDigits(value.digits, integerDigits);
        if (scaled.empty()) scaled = "0";
    }
    const auto first = scaled.find_first_not_of('0');
    return first == std::string::npos ? "0" : scaled.substr(first);
}

// Cuts groups from the right and joins them from the left: "123456" with sizes {3, 2} gives 456,
// 23 and 1, joined as 1,23,456.
std::string Group(std::string_view integer, const CurrencyCulture& culture) {
    if (culture.GroupSizes.empty()) return std::string(integer);
    std::vector<std::string_view> groups;  // right to left
    std::size_t end = integer.size();
    std::size_t sizeIndex = 0;
    while (end > 0) {
        const int size = culture.GroupSizes[sizeIndex];
        // A size of zero or less ends the grouping; all digits still left form one group.
        if (size <= 0) {
            groups.push_back(integer.substr(0, end));
            break;
        }
        const std::size_t start =
            end > static_cast<std::size_t>(size) ? end - static_cast<std::size_t>(size) : 0;
        groups.push_back(integer.substr(start, end - start));
        end = start;
        // The index stops at the last size, which makes that size repeat.
        if (sizeIndex + 1 < culture.GroupSizes.size()) ++sizeIndex;
    }
    std::string out;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        if (!out.empty()) out += culture.GroupSeparator;
        out += *it;
    }
    return out;
}

}  // namespace

const CurrencyCulture* CurrencyFormat::FindCulture(std::string_view cultureName) {
    for (const auto& culture : Cultures()) {
        if (EqualsIgnoreCase(culture.Name, cultureName)) return &culture;
    }
    return nullptr;
}

std::optional<float> CurrencyFormat::ParseAmount(std::string_view gold) {
    std::size_t i = 0;
    const std::size_t n = gold.size();
    while (i < n && IsWhite(gold[i]))
        ++i;
    std::size_t end = n;
    while (end > i && IsWhite(gold[end - 1]))
        --end;

    std::string clean;  // what the number reader takes: no '+', no group separators
    if (i < end && (gold[i] == '+' || gold[i] == '-')) {
        if (gold[i] == '-') clean.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    while (i < end && (IsDigit(gold[i]) || (gold[i] == ',' && anyDigit))) {
        if (gold[i] != ',') {
            clean.push_back(gold[i]);
            anyDigit = true;
        }
        ++i;
    }
    if (i < end && gold[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < end && IsDigit(gold[i])) {
            clean.push_back(gold[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < end && (gold[i] == 'e' || gold[i] == 'E')) {
        clean.push_back('e');
        ++i;
        if (i < end && (gold[i] == '+' || gold[i] == '-')) clean.push_back(gold[i++]);
        if (i >= end || !IsDigit(gold[i])) return std::nullopt;
        while (i < end && IsDigit(gold[i]))
            clean.push_back(gold[i++]);
    }
    if (i != end) return std::nullopt;

    // Too large for a float is not an amount; too small reads as zero.
    std::optional<float> value = engine::ReadFloat(clean);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    if (*value != 0.0f && std::fabs(*value) < std::numeric_limits<float>::min()) return 0.0f;
    return value;
}

std::string CurrencyFormat::FormatAmount(float amount, const CurrencyCulture& culture) {
    const bool negative = std::signbit(amount);
    const int decimals = culture.Decimals < 0 ? 0 : culture.Decimals;
    std::string scaled = ScaledDigits(std::fabs(amount), decimals);
    // Ensures at least one integer digit: 0.05 with two decimals scales to "5", is padded to "005"
    // and shows as 0.05.
    if (scaled.size() < static_cast<std::size_t>(decimals) + 1) {
        scaled.insert(0, static_cast<std::size_t>(decimals) + 1 - scaled.size(), '0');
    }
    const std::string_view digits = scaled;
    const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);

    std::string number = Group(digits.substr(0, integerLength), culture);
    if (decimals > 0) {
        number += culture.DecimalSeparator;
        number += digits.substr(integerLength);
    }

    std::string text;
    // Amounts are never negative in play; should one arrive, the sign goes in front (and a
    // value that rounds to zero shows no sign).
    if (negative && scaled.find_first_not_of('0') != std::string::npos) text = "-";
    // The space that two of the placements add is removed again below, so pt-BR shows
    // "R$1.234,50". Erasing single bytes is harmless to U+00A0, whose UTF-8 bytes include no 0x20.
    switch (culture.SymbolPlacement) {
    case Placement::SymbolFirst:
        text += std::string(culture.Symbol) + number;
        break;
    case Placement::NumberFirst:
        text += number + std::string(culture.Symbol);
        break;
    case Placement::SymbolSpaceNumber:
        text += std::string(culture.Symbol) + " " + number;
        break;
    case Placement::NumberSpaceSymbol:
        text += number + " " + std::string(culture.Symbol);
        break;
    }

    // Plain spaces go (the labels are narrow); no-break spaces inside the number stay.
    std::erase(text, ' ');
    if (culture.Name == "th-TH") {
        // The replacement does not contain "THB", so searching again from the same spot ends.
        for (auto at = text.find("THB"); at != std::string::npos; at = text.find("THB", at)) {
            text.replace(at, 3, "\u0E3F");
        }
    }
    return text;
}

// Logs nothing, so a caller can choose its own fallback; Format adds the error line and returns
// the input.
std::optional<std::string> CurrencyFormat::TryFormat(std::string_view gold, const CurrencyCulture& culture) {
    const auto amount = ParseAmount(gold);
    if (!amount) return std::nullopt;
    return FormatAmount(*amount, culture);
}

std::string CurrencyFormat::Format(std::string_view gold, std::string_view cultureName) {
    const CurrencyCulture* culture = FindCulture(cultureName);
    if (culture == nullptr) {
        engine::Log::Error("GoldFormat: unknown culture \"" + std::string(cultureName) + "\", showing \"" +
                           std::string(gold) + "\" as it is");
        return std::string(gold);
    }
    auto text = TryFormat(gold, *culture);
    if (!text) {
        engine::Log::Error("GoldFormat: \"" + std::string(gold) + "\" is not a number (culture " +
                           std::string(culture->Name) + "), showing it as it is");
        return std::string(gold);
    }
    return *text;
}
