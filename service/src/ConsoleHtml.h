// The operator console's building blocks of HTML: escaping (every text from outside goes through
// Esc), numbers, times and gold as operators read them, state badges, and small SVG charts drawn
// on the server. The style sheet and the little script the pages use live here too.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace service::html {

std::string Esc(std::string_view text);    // & < > " ' as entities
std::string Time(int64_t seconds);         // "2023-11-14 22:13" (UTC)
std::string Date(int64_t seconds);         // "2023-11-14" (UTC)
std::string Span(int64_t seconds);         // "3 d 4 h", "2 h 5 min", "12 min", "40 s"
std::string Gold(int64_t cents);           // "1,234.50"
std::string Count(int64_t n);              // "1,234"
std::string Short(std::string_view uuid);  // the first 12 characters and an ellipsis

std::string StateBadge(std::string_view state);
std::string Pill(std::string_view text, std::string_view kind);  // kind: "risk", "near", "plain"

// Bars, one per value, with the labels under the first, middle and last bar and the highest
// value at the top left.
std::string BarChart(const std::vector<int64_t>& values, const std::vector<std::string>& labels,
                     std::string_view title, std::string_view colour, int width, int height);
// A small line without axes, for a table row.
std::string Sparkline(const std::vector<int64_t>& values, int width, int height);

const char* StyleSheet();
const char* Script();

}  // namespace service::html
