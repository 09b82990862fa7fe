// The game's development log: DebugUtil::Log prints only inside the development environment.
#pragma once

#include "engine/log/Log.h"

#include <string_view>

class DebugUtil {
public:
    static void Log(std::string_view message) { engine::Log::Dev(message); }
    static void LogError(std::string_view message) { engine::Log::Error(message); }
};
