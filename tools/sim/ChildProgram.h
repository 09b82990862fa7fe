// A program run with pipes to its standard input and output (its standard error goes to a file,
// or stays ours), spoken to line by line: the desktop game's automation port, or a replay printing
// its verdict.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class ChildProgram {
public:
    // Starts args[0] with the other arguments and SDL's dummy drivers; its standard error goes
    // to `errorsFile`, or to ours when that is empty.
    explicit ChildProgram(const std::vector<std::string>& args, const std::filesystem::path& errorsFile = {});
    ~ChildProgram();  // closes its input, waits a little, then kills it
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    bool Started() const { return _pid > 0; }
    bool WriteLine(const std::string& line);
    // The next line of its output; nothing at the end of the output or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::seconds timeout);
    // Closes its input and waits for it to end: its exit status, or -1 (killed after `timeout`).
    int Wait(std::chrono::seconds timeout);
    // Ends it at once (SIGKILL), as the system's task killer or a flat battery would.
    void Kill();

private:
    int _pid = -1;
    int _in = -1;
    int _out = -1;
    std::string _buffer;
};
