// Runs the real desktop program headless with its automation port and talks to it line by
// line, as an end-to-end test or a script would.
#pragma once

#include "tools/sim/ChildProgram.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

class GameProcess {
public:
    // Starts `shelfmatch --headless --automation --data-dir DIR` plus `extraArgs`, and waits
    // for its ready line.
    explicit GameProcess(std::filesystem::path dataDir, std::vector<std::string> extraArgs = {});
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Ready() const { return _ready; }
    // Sends one command and returns its JSON answer (an object with "ok"; {"ok":false,"error":"eof"}
    // when the program has gone away).
    nlohmann::json Send(const std::string& command);
    // Waits for the program to end after "quit" or a closed input; returns its exit status.
    int Wait();
    // Ends the program at once (SIGKILL): nothing after its last durable write survives.
    void Kill() { _child.Kill(); }

    static std::filesystem::path Binary();

private:
    static std::vector<std::string> Arguments(const std::filesystem::path& dataDir,
                                              std::vector<std::string> extraArgs);
    ChildProgram _child;  // closes its input on the way out, waits a little, then kills it
    bool _ready = false;
};
