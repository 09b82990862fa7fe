// The ranking, the winner lines (winners ticker, ticker strips, winners list) and the rating
// prompt, known to templates by their class names.
#pragma once

void RegisterRankingComponents();
