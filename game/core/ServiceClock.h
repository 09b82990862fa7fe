// The game service's clock as the game knows it: the time the last answer carried ("Time",
// seconds since 1970 by the service), carried forward by the real time that has passed since it
// came. Unlike the device's wall clock, its owner cannot set it, so what must not depend on the
// device's clock (the daily claims) counts in it.
#pragma once

#include "game/core/Singleton.h"

#include <cstdint>
#include <optional>

class ServiceClock : public Singleton<ServiceClock> {
public:
    // An answer's time. A value that is no plausible clock reading (before 2020) is ignored.
    void Heard(std::int64_t serviceSeconds);
    // The service's time now (seconds since 1970); nothing until an answer told it in this run.
    std::optional<std::int64_t> Now() const;

private:
    std::optional<std::int64_t> _heard;  // the answer's time
    double _at = 0;                      // real seconds since start when it came
};
