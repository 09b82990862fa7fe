// Base64 (RFC 4648, with padding) for the answer bodies of a recording that are not UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace platform::Base64 {

std::string Encode(std::string_view bytes);
// False for a text that is not padded Base64 of the standard alphabet; `out` is then unspecified.
bool Decode(std::string_view text, std::string& out);

}  // namespace platform::Base64
