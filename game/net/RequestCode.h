// The service's outcome codes: "SUC-CODE" is success, anything else a refusal.
#pragma once

#include <string_view>

class RequestCode {
public:
    static constexpr const char* SUCCESS = "SUC-CODE";

    // True for SUCCESS; otherwise writes "code:" and the code to the error log.
    static bool IsSuccess(std::string_view code);
};
