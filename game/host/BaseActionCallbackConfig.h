// The envelope of every message the native host sends: a title saying what happened and a
// payload that is itself a JSON text carried as a string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class BaseActionCallbackConfig {
public:
    std::string title;  // what happened, compared exactly
    std::string json;   // the payload as JSON text; empty for messages without one

    // Members are matched by name; unknown ones are ignored, missing ones (or ones that are not
    // strings) stay empty. Nothing when the text is not a JSON object.
    static std::optional<BaseActionCallbackConfig> Parse(std::string_view text);
};
