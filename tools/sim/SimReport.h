// The study as a table for a terminal: one row per player model.
#pragma once

#include "tools/sim/SimStudy.h"

#include <string>
#include <vector>

struct SimReportHeader {
    std::string TableFile;    // the level table played
    std::string EconomyFile;  // empty: the service's defaults
    std::int32_t Groups = 0;
    std::int32_t DealtCells = 0;
    std::int32_t Layers = 0;
    std::int32_t BoxSlots = 7;
};

class SimReport {
public:
    static std::string Table(const std::vector<SimModelResult>& results, const SimOptions& options,
                             const SimReportHeader& header);
    static std::string Gold(double cents);  // "12.34"
};
