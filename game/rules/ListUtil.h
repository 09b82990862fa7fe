// The shuffle used throughout the puzzle core, and the one random source behind it. The game
// seeds that source once from the device's entropy; a recorded session seeds it from the
// recording, and tests and tools give a board its own source.
#pragma once

#include "game/rules/PuzzleRandom.h"

#include <cstdint>
#include <utility>
#include <vector>

class ListUtil {
public:
    // A shuffled copy of `list` (the input is left as it is). With `count` other than -1 only the
    // first `count` items of the shuffled copy; a count beyond the length gives the whole copy.
    template <class T>
    static std::vector<T> RandomList(const std::vector<T>& list, int count, PuzzleRandom& random) {
        // The first `count` steps of a Fisher-Yates shuffle already settle the first `count` items.
        std::vector<T> copy = list;
        const int length = static_cast<int>(copy.size());
        const int steps = count >= 0 && count < length ? count : length;
        for (int i = 0; i < steps; ++i) {
            const int j = random.Range(i, length);
            if (i != j) std::swap(copy[static_cast<std::size_t>(i)], copy[static_cast<std::size_t>(j)]);
        }
        copy.resize(static_cast<std::size_t>(steps));
        return copy;
    }
    template <class T> static std::vector<T> RandomList(const std::vector<T>& list, int count = -1) {
        return RandomList(list, count, Generator());
    }

    // A uniform integer with minInclusive <= n < maxExclusive (minInclusive when the range is empty).
    static int RandomRange(int minInclusive, int maxExclusive) {
        return Generator().Range(minInclusive, maxExclusive);
    }

    // The process-wide source, seeded from the device's entropy on first use.
    static PuzzleRandom& Generator();
    // Restarts the process-wide source: a recorded session, tests and benchmarks.
    static void Seed(std::uint64_t seed);
    // A seed from the device's entropy (what the game starts with when nothing seeds it).
    static std::uint64_t EntropySeed();
};
