// Gold amounts in the player's local currency: "hi-IN" shows 123456 as ₹1,23,456.00.
// Each culture the game can reach is written out here, so no system locale is needed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How one culture writes a currency amount.
struct CurrencyCulture {
    enum class Placement {
        SymbolFirst,        // "$n"
        NumberFirst,        // "n$"
        SymbolSpaceNumber,  // "$ n" (the space is a plain U+0020)
        NumberSpaceSymbol,  // "n $"
    };

    std::string_view Name;    // "en-US"
    std::string_view Symbol;  // UTF-8, may end in a direction mark (U+200F)
    Placement SymbolPlacement = Placement::SymbolFirst;
    int Decimals = 2;                   // digits after the decimal separator
    std::string_view DecimalSeparator;  // "." or ","
    std::string_view GroupSeparator;    // ",", "." or U+00A0
    std::vector<int> GroupSizes;        // from the right; the last size repeats: {3, 2} = 1,23,45,678
};

class CurrencyFormat {
public:
    // The display text of a gold amount given as the plain text of a number ("1234.5").
    // An unknown culture or a text that is not a number logs one error line and gives `gold` back.
    static std::string Format(std::string_view gold, std::string_view cultureName);

    // The culture of a code such as "hi-IN" (letter case ignored); nullptr when unknown.
    static const CurrencyCulture* FindCulture(std::string_view cultureName);

    // `gold` formatted in `culture`, or nothing when `gold` is not a finite number.
    static std::optional<std::string> TryFormat(std::string_view gold, const CurrencyCulture& culture);

    // The amount read at single precision ("." as decimal point, "," allowed between integer
    // digits, surrounding white space, a sign and an exponent); nothing when not a finite number.
    static std::optional<float> ParseAmount(std::string_view gold);

    // The amount in the culture's currency format with every U+0020 removed.
    static std::string FormatAmount(float amount, const CurrencyCulture& culture);
};
