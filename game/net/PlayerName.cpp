/*
 * Draws letters and digits from the random source shared through InfoCache and arranges them into
 * a name. Next does the drawing; Make depends on its arguments alone.
 */
#include "game/net/PlayerName.h"

#include "game/net/InfoCache.h"

#include <cctype>

namespace {
constexpr const char* Letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

std::string PlayerName::Next() {
    std::mt19937& random = InfoCache::Instance().Random;
    // Both bounds are inclusive, so 25 picks 'Z' and form covers the four cases of Make.
    std::uniform_int_distribution<int> letter(0, 25), digit(0, 9), form(0, 3);
    // Drawn in this order: first letter, second letter, first digit, second digit, form.
    char l1 = Letters[letter(random)];
    char l2 = Letters[letter(random)];
    int d1 = digit(random);
    int d2 = digit(random);
    int k = form(random);
    return Make(l1, l2, d1, d2, k);
}

// Digits must be 0 to 9. For example, 'K', 'B', 4, 7 with form 3 gives "K4b7".
std::string PlayerName::Make(char l1, char l2, int d1, int d2, int k) {
    char c1 = static_cast<char>('0' + d1);
    char c2 = static_cast<char>('0' + d2);
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(l2)));
    switch (k) {
    case 0:
        return {l1, c1, l2, c2};
    case 1:
        return {l1, l2, c1, c2};
    case 2:
        return {l1, lower, c1, c2};
    default:
        return {l1, c1, lower, c2};
    }
}
