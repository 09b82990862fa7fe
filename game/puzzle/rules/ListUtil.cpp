/*
 * Draws random integers from one function-local generator, shared by seeding and drawing.
 */
#include "game/puzzle/rules/ListUtil.h"

std::mt19937& ListUtil::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void ListUtil::Seed(std::uint32_t seed) {
    Generator().seed(seed);
}

int ListUtil::RandomRange(int minInclusive, int maxExclusive) {
    // RandomRange(4, 5) returns 4 without drawing, leaving a seeded sequence unmoved.
    if (maxExclusive - 1 <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(Generator());
}
