/*
 * Keeps the shared generator as a function-local static, seeded on first use from two entropy
 * draws joined into 64 bits.
 */
#include "game/rules/ListUtil.h"

#include <random>

std::uint64_t ListUtil::EntropySeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32u) ^ device();
}

PuzzleRandom& ListUtil::Generator() {
    static PuzzleRandom generator{EntropySeed()};
    return generator;
}

void ListUtil::Seed(std::uint64_t seed) {
    Generator().Seed(seed);
}
