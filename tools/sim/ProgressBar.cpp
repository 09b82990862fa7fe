/*
 * Turns counts and elapsed time into one text line and decides when to show it. Update picks
 * between redrawing in place and printing a line per quarter, according to whether standard error
 * was a terminal at construction. Finish belongs after the last Update, to end the redrawn line.
 */
#include "tools/sim/ProgressBar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

ProgressBar::ProgressBar(std::string what)
    : _what(std::move(what)), _terminal(::isatty(2) == 1), _start(std::chrono::steady_clock::now()),
      _last(_start) {}

std::string ProgressBar::Thousands(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: for 1234567, before index
        // 1 (six left) and index 4 (three left).
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return (n < 0 ? "-" : "") + out;
}

std::string ProgressBar::Line(std::int64_t done, std::int64_t total, std::int64_t taps, double seconds,
                              const std::string& what, int width) {
    const double share =
        total > 0 ? std::clamp(static_cast<double>(done) / static_cast<double>(total), 0.0, 1.0) : 1.0;
    // The bar rounds while the percentage is cut off: 199 of 200 at width 30 fills all 30 places
    // but reads 99%.
    const int filled = static_cast<int>(share * width + 0.5);
    std::string bar;
    bar.reserve(static_cast<std::size_t>(width) + 2);
    bar.push_back('[');
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(width - filled), '-');
    bar.push_back(']');
    char tail[160];
    const double rate = seconds > 0 ? static_cast<double>(taps) / seconds / 1e6 : 0;
    // Assumes the pace so far holds: 2 s spent at 25% gives 2 * 0.75 / 0.25 = 6 s left.
    const double left = share > 0 ? seconds * (1 - share) / share : 0;
    char speed[40] = "";
    if (taps > 0) std::snprintf(speed, sizeof speed, "  %.2f M taps/s", rate);
    std::snprintf(tail, sizeof tail, " %3d%%  %s/%s %s%s  %.0f s left", static_cast<int>(share * 100),
                  Thousands(done).c_str(), Thousands(total).c_str(), what.c_str(), speed, left);
    bar.append(tail);
    return bar;
}

void ProgressBar::Update(std::int64_t done, std::int64_t total, std::int64_t taps) {
    const auto now = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(now - _start).count();
    if (seconds < 0.5) return;
    if (_terminal) {
        // The final update skips the rate limit, so the bar does not stop short of 100%.
        if (now - _last < std::chrono::milliseconds(100) && done < total) return;
        _last = now;
        std::fprintf(stderr, "\r%s", Line(done, total, taps, seconds, _what).c_str());
        _shown = true;
    } else {
        // A jump from 20% to 80% goes from quarter 0 to 3 and prints one line, not three.
        const int quarter = total > 0 ? static_cast<int>(4 * done / total) : 4;
        if (quarter <= _quarter) return;
        _quarter = quarter;
        std::fprintf(stderr, "%s\n", Line(done, total, taps, seconds, _what).c_str());
    }
    std::fflush(stderr);
}

void ProgressBar::Finish() {
    if (_terminal && _shown) std::fprintf(stderr, "\n");
}
