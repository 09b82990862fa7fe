// Numbers as plain text and back, the same on every toolchain (the browser's C++ library has no
// floating-point to_chars / from_chars). Always the C form: "." as decimal point, no group
// separators, no exponent when writing, whatever the process's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The shortest digits that read back as exactly `value`, written without an exponent:
// 0.1f -> "0.1", 100000 -> "100000", 2.5e-7 -> "0.00000025", -0.0 -> "-0".
// Not finite: "inf", "-inf" or "nan".
std::string NumberText(float value);
std::string NumberText(double value);

// Reads a whole text as a number: an optional "-", digits with an optional "." and fraction
// (".5" and "5." too), an optional exponent ("e-3"). Nothing else: no "+", no spaces, no
// "inf"/"nan", no hexadecimal. Nothing when the text is not such a number or the value is out
// of the type's range.
std::optional<double> ReadNumber(std::string_view text);
std::optional<float> ReadFloat(std::string_view text);

}  // namespace engine
