/*
 * Compares the whole code exactly, case included; an empty code is logged as a refusal too.
 */
#include "game/net/RequestCode.h"

#include "engine/log/Log.h"

#include <string>

bool RequestCode::IsSuccess(std::string_view code) {
    if (code == SUCCESS) return true;
    engine::Log::Error("code:" + std::string(code));
    return false;
}
