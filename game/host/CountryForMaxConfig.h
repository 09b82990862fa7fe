// The payload of the host's "get_country" message: the player's country and the opaque
// region value that the game forwards to the game service.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CountryForMaxConfig {
public:
    std::string country;  // two-letter code, e.g. "US", "IN", "BR"
    std::string ara;      // opaque; sent to the service as req_ara

    // Members are matched by name; unknown ones are ignored, missing ones (or ones that are not
    // strings) stay empty. Nothing when the text is not a JSON object.
    static std::optional<CountryForMaxConfig> Parse(std::string_view text);
};
