// The made-up four-character player names of the ranking rows and the winners ticker, drawn from
// the endpoints' random source (InfoCache::Random, which a replay seeds). RankingInfo's
// GetPlayerName and MakePlayerName hand over to these; the answers that name their rows call them
// here, so that an answer record does not reach back into the endpoint that reads it.
#pragma once

#include <string>

class PlayerName {
public:
    // Two random letters A-Z and two random digits in one of four random arrangements.
    static std::string Next();
    // The arrangement for letters l1, l2, digits d1, d2 and form k (0..3):
    // 0 -> L1 d1 L2 d2, 1 -> L1 L2 d1 d2, 2 -> L1 l2 d1 d2, 3 -> L1 d1 l2 d2 (l2 lower case).
    static std::string Make(char l1, char l2, int d1, int d2, int k);
};
