/*
 * Pairs the last accepted service time with the local running time at its arrival.
 */
#include "game/core/ServiceClock.h"

#include "engine/time/Time.h"

#include <cmath>

namespace {
constexpr std::int64_t Year2020 = 1'577'836'800;
}

void ServiceClock::Heard(std::int64_t serviceSeconds) {
    if (serviceSeconds < Year2020) return;
    _heard = serviceSeconds;
    _at = engine::Time::RealtimeSinceStartup();
}

std::optional<std::int64_t> ServiceClock::Now() const {
    if (!_heard) return std::nullopt;
    // If 1,600,000,000 was heard 90.7 seconds ago, this gives 1,600,000,090.
    return *_heard + static_cast<std::int64_t>(std::floor(engine::Time::RealtimeSinceStartup() - _at));
}
