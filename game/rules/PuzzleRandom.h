// The puzzle's random source: every deal, refill and shuffle of a level draws from one of these.
// Its algorithm is fixed (a 64-bit permuted congruential generator with a 32-bit output, and an
// unbiased range by multiply and reject), so one seed deals the same board on every machine and
// with every standard library: a recorded session or a simulated life can be played again.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class PuzzleRandom {
public:
    explicit PuzzleRandom(std::uint64_t seed = 0, std::uint64_t stream = 0) { Seed(seed, stream); }

    // Restarts the sequence. Different streams of one seed give independent sequences (the
    // simulator gives each life its own).
    void Seed(std::uint64_t seed, std::uint64_t stream = 0);

    std::uint32_t Next();
    // A uniform integer with minInclusive <= n < maxExclusive (minInclusive when the range is empty).
    int Range(int minInclusive, int maxExclusive);

    // Fisher-Yates in place: for i from 0, swap item i with a uniform item of i..end.
    template <class T> void Shuffle(std::vector<T>& items) {
        const int length = static_cast<int>(items.size());
        for (int i = 0; i < length; ++i) {
            const int j = Range(i, length);
            if (i != j) std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }

    bool operator==(const PuzzleRandom&) const = default;

private:
    std::uint64_t _state = 0;
    std::uint64_t _increment = 1;
};
