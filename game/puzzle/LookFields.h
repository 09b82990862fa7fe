// Tuning numbers of the board's look components (the vanish, the box warning) read from their
// template entries.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>

// A duration, distance or rate: a missing, zero, negative or broken number keeps `fallback`,
// since such a value would make the effect pass unseen or never end.
inline float PositiveField(const nlohmann::json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    const float v = it->get<float>();
    return std::isfinite(v) && v > 0 ? v : fallback;
}
