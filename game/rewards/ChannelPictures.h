// The channel cards of the payee screens: the picture set of the player's country, and the
// first set's look for a country that has none of its own (its channels are laid out alike:
// e-mail first, then two phone channels).
#pragma once

#include "game/rewards/logic/WithdrawalRules.h"

#include <string>
#include <string_view>

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace ChannelPictures {

// The code in the card names for `country` ("us" for Canada, "in" for India, ...).
std::string Code(std::string_view country);
// Puts the picture at `path` on `image` at the template's size (nothing when it is missing).
void Put(engine::Image* image, const std::string& path);
// Writes what the card says into its labels "Caption" and "Number", in the player's language
// (the pictures carry no words).
void PutCaption(engine::Node* card, const WithdrawalRules::CardCaption& caption);

}  // namespace ChannelPictures
