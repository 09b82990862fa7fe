#include "engine/text/NumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace engine {
namespace {

// Digits and decimal exponent of the shortest form that reads back as `value` (positive and
// finite): "%.*e" rounds correctly, so the first precision whose text reads back is the one.
template <class T> void ShortestDigits(T value, std::string& digits, int& exponent) {
    char text[64];
    for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        T back = 0;
        if constexpr (std::is_same_v<T, float>)
            back = std::strtof(text, nullptr);
        else
            back = std::strtod(text, nullptr);
        if (back == value || precision == std::numeric_limits<T>::max_digits10) break;
    }
    // text is "d.ddde[+-]xx" (the decimal point may be a locale's own character).
    digits.clear();
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
}

template <class T> std::string Write(T value) {
    if (std::isnan(value)) return "nan";
    std::string out = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return out + "inf";
    if (value == 0) return out + "0";
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    // The value is 0.d1d2d3... x 10^(exponent + 1).
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits;
        out.append(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text as strtod reads it in the C locale: checked against the accepted form first, with
// the decimal point swapped for the locale's own when a locale with another one is set.
bool Prepare(std::string_view text, std::string& out) {
    std::size_t i = 0, n = text.size();
    if (i < n && text[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(text[i]))
        ++i, ++digits;
    std::size_t pointAt = std::string_view::npos;
    if (i < n && text[i] == '.') {
        pointAt = i++;
        while (i < n && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && IsDigit(text[i]))
            ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != n) return false;
    out.assign(text);
    if (pointAt != std::string_view::npos) {
        const char* localePoint = std::localeconv()->decimal_point;
        if (localePoint && localePoint[0] && localePoint[0] != '.' && !localePoint[1])
            out[pointAt] = localePoint[0];
    }
    return true;
}

}  // namespace

std::string NumberText(float value) {
    return Write(value);
}

std::string NumberText(double value) {
    return Write(value);
}

std::optional<double> ReadNumber(std::string_view text) {
    std::string c;
    if (!Prepare(text, c)) return std::nullopt;
    errno = 0;
    double value = std::strtod(c.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

std::optional<float> ReadFloat(std::string_view text) {
    std::string c;
    if (!Prepare(text, c)) return std::nullopt;
    errno = 0;
    float value = std::strtof(c.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

}  // namespace engine
