// Gold amounts shown in every culture a player's country can give.
#include "game/ui/CurrencyFormat.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The three amounts each bring out something different: decimals and their rounding, group sizes,
// and how nothing at all is shown.
struct CultureRow {
    const char* Culture;
    // Cultures without decimals must round the half up here, so 1234.5 becomes 1,235.
    const char* For1234_5;
    // Six digits is the shortest length at which the group sizes show: 1,23,456 against 123,456.
    // With five digits both give 12,345.
    const char* For123456;
    const char* ForZero;
};

// The symbols of ar-AE and ar-SA end in a right-to-left mark, which is part of the text shown.
const CultureRow CultureRows[] = {
    {"bn-BD", "৳1,234.50", "৳1,23,456.00", "৳0.00"},
    {"ne-NP", "नेरू1,234.50", "नेरू123,456.00", "नेरू0.00"},
    {"ur-PK", "Rs1,235", "Rs123,456", "Rs0"},
    {"ar-AE", "د.إ.\u200F1,234.50", "د.إ.\u200F123,456.00", "د.إ.\u200F0.00"},
    {"fil-PH", "₱1,234.50", "₱123,456.00", "₱0.00"},
    {"es-MX", "$1,234.50", "$123,456.00", "$0.00"},
    {"es-PE", "S/1,234.50", "S/123,456.00", "S/0.00"},
    {"pt-BR", "R$1.234,50", "R$123.456,00", "R$0,00"},
    {"ko-KR", "₩1,235", "₩123,456", "₩0"},
    {"en-AU", "$1,234.50", "$123,456.00", "$0.00"},
    {"de-DE", "1.234,50€", "123.456,00€", "0,00€"},
    {"es-AR", "$1.234,50", "$123.456,00", "$0,00"},
    {"ja-JP", "\uFFE51,235", "\uFFE5123,456", "\uFFE50"},
    {"id-ID", "Rp1.235", "Rp123.456", "Rp0"},
    {"ar-SA", "ر.س.\u200F1,234.50", "ر.س.\u200F123,456.00", "ر.س.\u200F0.00"},
    {"en-GB", "£1,234.50", "£123,456.00", "£0.00"},
    {"hi-IN", "₹1,234.50", "₹1,23,456.00", "₹0.00"},
    {"en-US", "$1,234.50", "$123,456.00", "$0.00"},
    {"ru-RU", "1\u00A0234,50₽", "123\u00A0456,00₽", "0,00₽"},
    {"fr-FR", "1\u00A0234,50€", "123\u00A0456,00€", "0,00€"},
    {"en-CA", "$1,234.50", "$123,456.00", "$0.00"},
    {"zh-CN", "\uFFE51,234.50", "\uFFE5123,456.00", "\uFFE50.00"},
    {"zh-HK", "HK$1,234.50", "HK$123,456.00", "HK$0.00"},
    {"zh-MO", "MOP$1,234.50", "MOP$123,456.00", "MOP$0.00"},
    {"zh-SG", "$1,234.50", "$123,456.00", "$0.00"},
    {"zh-TW", "$1,234.50", "$123,456.00", "$0.00"},
    {"th-TH", "฿1,234.50", "฿123,456.00", "฿0.00"},
};

TEST(CurrencyFormat, EveryCultureShowsItsSymbolSeparatorsAndDecimals) {
    engine::LogCapture log;
    for (const auto& row : CultureRows) {
        // Adds the culture to every failure message inside the loop, since the expected text alone
        // often fits several dollar cultures.
        SCOPED_TRACE(row.Culture);
        EXPECT_EQ(CurrencyFormat::Format("1234.5", row.Culture), row.For1234_5);
        EXPECT_EQ(CurrencyFormat::Format("123456", row.Culture), row.For123456);
        EXPECT_EQ(CurrencyFormat::Format("0", row.Culture), row.ForZero);
    }
    EXPECT_TRUE(log.Errors().empty());
}

TEST(CurrencyFormat, ResultsHoldNoPlainSpaceButKeepNoBreakSpaces) {
    for (const auto& row : CultureRows) {
        SCOPED_TRACE(row.Culture);
        // Eight digits before the decimals need at least two separators, so a culture that groups
        // with spaces would show them here.
        const std::string text = CurrencyFormat::Format("98765432.1", row.Culture);
        // This looks for the ordinary space only. The no-break space U+00A0 is a different
        // character, and its UTF-8 bytes do not contain the plain one.
        EXPECT_EQ(text.find(' '), std::string::npos) << text;
    }
    EXPECT_EQ(CurrencyFormat::Format("1000000", "fr-FR"), "1\u00A0000\u00A0000,00€");
}

struct AmountCase {
    const char* Gold;
    const char* Culture;
    const char* Expected;
};

TEST(CurrencyFormat, RoundsLikeASinglePrecisionAmount) {
    // Rounding happens twice. 123456.78 is cut to 123456.8 by the seven digits and only then
    // padded to .80. The float for 0.005 is slightly too small, but seven digits bring it back to
    // 0.005, which rounds up to 0.01. 2.5 giving 3 rules out rounding halves to even. 1e-50 is too
    // small for a float and counts as zero, not as an error, while 3.4e38 lies just below the
    // largest float.
    const AmountCase cases[] = {
        // Only 7 significant digits survive, then the currency's decimals, halves away from zero.
        {"123456.78", "en-US", "$123,456.80"},
        {"16777217", "en-US", "$16,777,220.00"},  // the float is 16777216
        {"0.005", "en-US", "$0.01"},              // the float lies just below 0.005
        {"0.004", "en-US", "$0.00"},
        {"2.5", "ko-KR", "₩3"},
        {"3.5", "ko-KR", "₩4"},
        {"0.5", "ja-JP", "\uFFE51"},
        {"0.49", "id-ID", "Rp0"},
        {"999999.995", "en-US", "$1,000,000.00"},
        {"9999.995", "en-US", "$10,000.00"},
        {"0.0000001", "en-US", "$0.00"},
        {"1e-50", "en-US", "$0.00"},
        {"12.345", "de-DE", "12,35€"},
        {"3.4e38", "en-US", "$340,000,000,000,000,000,000,000,000,000,000,000,000.00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFormat::Format(c.Gold, c.Culture), c.Expected) << c.Gold << " in " << c.Culture;
    }
}

TEST(CurrencyFormat, GroupsDigitsByTheCulturesGroupSizes) {
    // hi-IN and bn-BD take three digits from the right and then pairs, so 1234567 reads 12,34,567.
    // ne-NP stays with threes, so the grouping cannot be derived from the region.
    const AmountCase cases[] = {
        {"100", "hi-IN", "₹100.00"},           {"1000", "hi-IN", "₹1,000.00"},
        {"100000", "hi-IN", "₹1,00,000.00"},   {"1234567", "hi-IN", "₹12,34,567.00"},
        {"1234567", "bn-BD", "৳12,34,567.00"}, {"1234567", "ne-NP", "नेरू1,234,567.00"},
        {"999", "en-US", "$999.00"},           {"1234567", "id-ID", "Rp1.234.567"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFormat::Format(c.Gold, c.Culture), c.Expected) << c.Gold << " in " << c.Culture;
    }
}

TEST(CurrencyFormat, ReadsTheNumberTextsTheGameAndTheServiceSend) {
    // The input is always read with a point for decimals and commas for grouping, whatever the
    // culture writes. Outer spaces, a sign, an exponent and leading zeros are accepted. The minus
    // goes before the symbol, and it disappears when the amount rounds to zero, as with -0.001.
    const AmountCase cases[] = {
        {"  12.5 ", "en-US", "$12.50"},    {"+7", "en-US", "$7.00"},  {"1e3", "en-US", "$1,000.00"},
        {"1,234.5", "en-US", "$1,234.50"}, {".5", "en-US", "$0.50"},  {"5.", "en-US", "$5.00"},
        {"0012", "en-US", "$12.00"},       {"-5", "en-US", "-$5.00"}, {"-0.001", "en-US", "$0.00"},
        {"1234.5", "EN-us", "$1,234.50"},  // culture codes ignore letter case
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFormat::Format(c.Gold, c.Culture), c.Expected) << c.Gold << " in " << c.Culture;
    }
}

TEST(CurrencyFormat, TextThatIsNotANumberComesBackUnchangedAndIsLogged) {
    // 1e40 is well formed but too large for a float, so it is refused, unlike a number that is too
    // small. A comma needs a digit before it, spaces inside are not grouping, and only the digits
    // 0 to 9 count.
    const char* notNumbers[] = {"",         " ",    "abc",  "12abc", "1.2.3", ".",     "-",  "NaN",
                                "Infinity", "1e40", "0x10", ",5",    "1e",    "1 000", "١٢٣"};
    for (const char* gold : notNumbers) {
        // A fresh capture for each text, so that the count of two below belongs to the two calls
        // just made.
        engine::LogCapture log;
        EXPECT_EQ(CurrencyFormat::Format(gold, "en-US"), gold);
        EXPECT_EQ(CurrencyFormat::Format(gold, "en-US"), gold) << "every call, not only the first";
        // One error per call: neither the failure nor its message may be remembered and skipped
        // the second time.
        EXPECT_EQ(log.Errors().size(), 2u) << "\"" << gold << "\"";
        EXPECT_TRUE(log.HasError("GoldFormat")) << gold;
    }
}

TEST(CurrencyFormat, UnknownCulturesGiveTheAmountTextUnchanged) {
    // Countries outside the list get the language "zh"; zh-TH or a missing country are not cultures.
    const char* unknown[] = {"zh-TH", "zh-", "", "en", "zh-IN", "xx-YY", "en_US", "en-US "};
    for (const char* culture : unknown) {
        engine::LogCapture log;
        EXPECT_EQ(CurrencyFormat::Format("1234.5", culture), "1234.5") << culture;
        EXPECT_EQ(CurrencyFormat::Format("1234.5", culture), "1234.5") << culture;
        EXPECT_EQ(log.Errors().size(), 2u) << culture;
        // Checked after the errors are counted, so that a message logged by the lookup itself
        // could not change the count.
        EXPECT_EQ(CurrencyFormat::FindCulture(culture), nullptr) << culture;
    }
}

TEST(CurrencyFormat, ACachedCultureFormatsLaterAmounts) {
    const CurrencyCulture* culture = CurrencyFormat::FindCulture("hi-IN");
    ASSERT_NE(culture, nullptr);
    EXPECT_EQ(CurrencyFormat::TryFormat("123456", *culture), "₹1,23,456.00");
    // TryFormat reports bad text as nullopt, where Format logs an error and hands the text back,
    // so callers can tell the two outcomes apart.
    EXPECT_EQ(CurrencyFormat::TryFormat("12x", *culture), std::nullopt);
    // The f suffix matters: both sides are then the same nearest float, while the double 123456.78
    // would not be equal to it.
    EXPECT_EQ(CurrencyFormat::ParseAmount("123456.78"), 123456.78f);
}

}  // namespace
