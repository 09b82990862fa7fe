/*
 * Checks number formatting and parsing as a pair. Fixed tables pin the exact text written and the
 * inputs that are accepted or refused, while a random sweep checks that written text reads back to
 * the identical value. For floats the sweep also compares digit counts with std::to_chars, after a
 * helper has reduced both notations to their significant digits.
 */
#include "engine/text/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

using engine::NumberText;
using engine::ReadFloat;
using engine::ReadNumber;

namespace {

// The significant digits of a plain or exponent form ("0.00120" -> "12", "1.2e-03" -> "12").
std::string Significant(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    // Text made only of zeros has no other digit to find, so the erase runs to the end and the
    // result is empty.
    digits.erase(0, digits.find_first_not_of('0'));
    // Trailing zeros only carry magnitude in plain notation. Dropping them reduces both "100000"
    // and "1e+05" to "1".
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits;
}

}  // namespace

TEST(NumberText, WritesPlainShortestForms) {
    struct Case {
        double Value;
        bool AsFloat;
        const char* Text;
    } cases[] = {
        {0.1, true, "0.1"},
        {0.1, false, "0.1"},
        {2.5, true, "2.5"},
        {100000, true, "100000"},
        {2000000, true, "2000000"},
        {1e21, false, "1000000000000000000000"},
        {2.5e-7, true, "0.00000025"},
        {-12.75, true, "-12.75"},
        {0, true, "0"},
        {-0.0, false, "-0"},
        {1.0 / 3, false, "0.3333333333333333"},
        {16777216, true, "16777216"},
        {123456.789, true, "123456.79"},
    };
    for (const auto& c : cases) {
        // The cast selects the overload, and with it how many digits are needed: 123456.789 as a
        // float is told apart from its neighbours by "123456.79".
        std::string text = c.AsFloat ? NumberText(static_cast<float>(c.Value)) : NumberText(c.Value);
        EXPECT_EQ(text, c.Text) << c.Value << (c.AsFloat ? " as float" : " as double");
    }
    EXPECT_EQ(NumberText(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(NumberText(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(NumberText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// Over random bit patterns: the text reads back exactly and has as few digits as the standard
// library's shortest form (where the toolchain has one to compare with).
TEST(NumberText, RoundTripsWithTheFewestDigits) {
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Infinities and NaN are skipped because their texts are not accepted as numbers when read
        // back. The round's double check is skipped along with them.
        if (!std::isfinite(f)) continue;
        std::string text = NumberText(f);
        ASSERT_EQ(ReadFloat(text), f) << text;
        char shortest[64];
        auto end = std::to_chars(shortest, shortest + sizeof shortest, f, std::chars_format::scientific).ptr;
        ASSERT_EQ(Significant(text), Significant(std::string(shortest, end))) << text;

        // Two 32-bit draws fill the 64 bits of a double.
        std::uint64_t wide = (std::uint64_t(rng()) << 32) | rng();
        double d;
        std::memcpy(&d, &wide, sizeof d);
        // Bounding the magnitude keeps the plain notation short, as a double near 1e300 would need
        // about 300 digits without an exponent.
        if (!std::isfinite(d) || std::fabs(d) > 1e30 || std::fabs(d) < 1e-30) continue;
        text = NumberText(d);
        ASSERT_EQ(ReadNumber(text), d) << text;
    }
}

TEST(NumberText, ReadsOnlyPlainNumbers) {
    // An empty Value means the text must be refused. The whole text has to form one number, so
    // "12abc" and "1 " fail instead of yielding their valid start, and "1e999" fails because it
    // overflows a double.
    struct Case {
        const char* Text;
        std::optional<double> Value;
    } cases[] = {
        {"12.5", 12.5},
        {"-3", -3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-2", 0.025},
        {"0", 0.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1e999", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNumber(c.Text), c.Value) << '"' << c.Text << '"';
    // 1e39 is fine as a double but exceeds the largest float, about 3.4e38, so the narrower reader
    // refuses it instead of returning infinity.
    EXPECT_EQ(ReadFloat("1e39"), std::nullopt);  // past a float's range
    EXPECT_EQ(ReadFloat("0.1"), 0.1f);
}
