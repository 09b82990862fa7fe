// Two log channels: the development log (routine traces, only when the development
// environment is on) and the error log (failures and refusals, always printed).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    enum class Channel { Dev, Error };
    using Sink = std::function<void(Channel, std::string_view)>;

    static void Dev(std::string_view message);    // printed only when IsDevEnabled()
    static void Error(std::string_view message);  // always printed (stderr)

    static bool IsDevEnabled();
    static void SetDevEnabled(bool on);  // dev builds start on; --dev turns it on in a release build

    // Tests and tools capture lines here; the sink also receives dev lines while dev is on.
    // Returns the previous sink. An empty sink restores printing to the terminal.
    static Sink SetSink(Sink sink);
};

// Collects log lines while alive (tests). Restores the previous sink when destroyed.
class LogCapture {
public:
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Errors() const { return _errors; }
    const std::vector<std::string>& DevLines() const { return _dev; }
    bool HasError(std::string_view part) const;  // any error line containing `part`
    bool HasDev(std::string_view part) const;
    void Clear();

private:
    std::vector<std::string> _errors;
    std::vector<std::string> _dev;
    Log::Sink _previous;
    bool _alsoPrint;
};

}  // namespace engine
