// The shuffle used throughout the puzzle core, and the one random generator behind it.
// The game never seeds the generator; tests and benchmarks may, to replay a deal.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

class ListUtil {
public:
    // A shuffled copy of `list` (the input is left as it is). With `count` other than -1 only the
    // first `count` items of the shuffled copy; a count beyond the length gives the whole copy.
    template <class T> static std::vector<T> RandomList(const std::vector<T>& list, int count = -1) {
        std::vector<T> copy = list;
        const int length = static_cast<int>(copy.size());
        for (int i = 0; i < length; ++i) {
            const int j = RandomRange(i, length);
            if (i != j) std::swap(copy[static_cast<std::size_t>(i)], copy[static_cast<std::size_t>(j)]);
        }
        if (count >= 0 && count < length) copy.resize(static_cast<std::size_t>(count));
        return copy;
    }

    // A uniform integer with minInclusive <= n < maxExclusive (minInclusive when the range is empty).
    static int RandomRange(int minInclusive, int maxExclusive);

    // The process-wide generator, seeded from the device's entropy on first use.
    static std::mt19937& Generator();

    // Replaces the generator's state; for tests and benchmarks that need a repeatable deal.
    static void Seed(std::uint32_t seed);
};
