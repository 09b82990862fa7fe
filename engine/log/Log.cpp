/*
 * Sends each log line to the installed sink or, without one, to the terminal: errors to stderr,
 * development lines to stdout. The sink and the development switch live in CoreState and are read
 * and changed under its lock. LogCapture installs a sink that stores the lines and puts the
 * previous one back at its end.
 */
#include "engine/log/Log.h"

#include "engine/scene/CoreState.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
CoreState::Logging& Logs() {
    return CoreState::Get().Logs;
}

void Print(Log::Channel channel, std::string_view message) {
    FILE* out = channel == Log::Channel::Error ? stderr : stdout;
    std::fprintf(out, "%s%.*s\n", channel == Log::Channel::Error ? "[error] " : "[dev] ",
                 static_cast<int>(message.size()), message.data());
    std::fflush(out);
}

void Write(Log::Channel channel, std::string_view message) {
    Log::Sink sink;
    {
        // The sink is copied under the lock and called after its release, so a sink may itself log
        // or call SetSink without deadlocking.
        auto& logs = Logs();
        std::lock_guard lock(logs.Lock);
        sink = logs.Sink;
    }
    if (sink)
        sink(channel, message);
    else
        Print(channel, message);
}
}  // namespace

void Log::Dev(std::string_view message) {
    if (IsDevEnabled()) Write(Channel::Dev, message);
}

void Log::Error(std::string_view message) {
    Write(Channel::Error, message);
}

bool Log::IsDevEnabled() {
    auto& logs = Logs();
    std::lock_guard lock(logs.Lock);
    return logs.Dev;
}

void Log::SetDevEnabled(bool on) {
    auto& logs = Logs();
    std::lock_guard lock(logs.Lock);
    logs.Dev = on;
}

Log::Sink Log::SetSink(Sink sink) {
    auto& logs = Logs();
    std::lock_guard lock(logs.Lock);
    std::swap(logs.Sink, sink);
    return sink;
}

LogCapture::LogCapture(bool alsoPrint) : _alsoPrint(alsoPrint) {
    _previous = Log::SetSink([this](Log::Channel channel, std::string_view message) {
        (channel == Log::Channel::Error ? _errors : _dev).emplace_back(message);
        if (_alsoPrint) Print(channel, message);
    });
}

// Nested captures must end in reverse order of creation, or a sink pointing at a destroyed capture
// is put back.
LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
}

bool LogCapture::HasError(std::string_view part) const {
    for (const auto& line : _errors)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

bool LogCapture::HasDev(std::string_view part) const {
    for (const auto& line : _dev)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void LogCapture::Clear() {
    _errors.clear();
    _dev.clear();
}

}  // namespace engine
