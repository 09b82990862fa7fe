// A progress bar on standard error for long runs: drawn in place on a terminal (at most ten
// times a second), a line every quarter otherwise; nothing for runs shorter than half a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class ProgressBar {
public:
    explicit ProgressBar(std::string what);
    void Update(std::int64_t done, std::int64_t total, std::int64_t taps);
    void Finish();

    // "[#####-----]  50%  500/1,000 lives  1.20 M taps/s  2 s left" (for a width of 10; no
    // speed without taps).
    static std::string Line(std::int64_t done, std::int64_t total, std::int64_t taps, double seconds,
                            const std::string& what, int width = 30);
    static std::string Thousands(std::int64_t n);  // 1234567 -> "1,234,567"

private:
    std::string _what;
    bool _terminal = false;
    bool _shown = false;
    int _quarter = 0;
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _last;
};
