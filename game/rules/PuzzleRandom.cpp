/*
 * Advances a 64-bit state and scrambles each old state into a 32-bit output, from which Range
 * derives bounded integers.
 */
#include "game/rules/PuzzleRandom.h"

namespace {
constexpr std::uint64_t Multiplier = 6364136223846793005ULL;
}

void PuzzleRandom::Seed(std::uint64_t seed, std::uint64_t stream) {
    // The increment must be odd for the generator to reach its full period.
    _increment = (stream << 1u) | 1u;
    _state = 0;
    Next();
    _state += seed;
    Next();
}

std::uint32_t PuzzleRandom::Next() {
    const std::uint64_t old = _state;
    _state = old * Multiplier + _increment;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    // The mask covers rotation 0, where a shift by 32 would be undefined.
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int PuzzleRandom::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so empty and one-value ranges do not advance the sequence.
    if (maxExclusive - 1 <= minInclusive) return minInclusive;
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uint64_t product = static_cast<std::uint64_t>(Next()) * range;
    auto low = static_cast<std::uint32_t>(product);
    // The threshold is below range, so most calls skip the division. For range 3 it is 1, and only
    // a low half of 0 is redrawn.
    if (low < range) {
        // Reject the few products that would favour the lower values.
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = static_cast<std::uint64_t>(Next()) * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(product >> 32u));
}
