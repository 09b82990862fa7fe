// The chart of a study: the distribution of triples per life, one curve per player model, with
// each model's median marked, drawn in software with SDL2 and the Noto Sans faces and written as a
// PNG.
#pragma once

#include "tools/sim/SimStudy.h"

#include <string>
#include <vector>

class SimChart {
public:
    static constexpr int Width = 1400;
    static constexpr int Height = 800;

    // False with `error` set when the fonts are missing or the file cannot be written.
    static bool Write(const std::string& file, const std::vector<SimModelResult>& results,
                      const std::string& subtitle, std::string& error);

    // The width of the bars of a histogram up to `top`: 1, 2, 5, 10, ... giving at most `target` bars.
    static int BinWidth(std::int64_t top, int target = 40);
};
