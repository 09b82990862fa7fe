// The rating prompt's decisions: which stars are lit, and whether a rating is high enough to
// send the player on to the store's review page.
#pragma once

#include <string>

namespace AppraiseRules {

constexpr int Stars = 5;
constexpr const char* LitStar = "Atlas/AppraisePanel/star";
constexpr const char* DarkStar = "Atlas/AppraisePanel/starBg";

// `starCount`: the 0-based index of the star last tapped (0 on opening: one star).
inline bool IsLit(int star, int starCount) {
    return star <= starCount;
}
inline std::string StarPicture(int star, int starCount) {
    return IsLit(star, starCount) ? LitStar : DarkStar;
}
// `r2`: the least number of stars that asks for a review.
inline bool OpensReview(int starCount, int r2) {
    return starCount + 1 >= r2;
}

}  // namespace AppraiseRules
