// Runs the real desktop program headless with its automation port and talks to it line by
// line, as an end-to-end test or a script would.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

class GameProcess {
public:
    // Starts `shelfmatch --headless --automation --data-dir DIR` plus `extraArgs`, and waits
    // for its ready line.
    explicit GameProcess(std::filesystem::path dataDir, std::vector<std::string> extraArgs = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Ready() const { return _ready; }
    // Sends one command and returns its JSON answer (an object with "ok"; {"ok":false,"error":"eof"}
    // when the program has gone away).
    nlohmann::json Send(const std::string& command);
    // Waits for the program to end after "quit" or a closed input; returns its exit status.
    int Wait();
    // Ends the program at once (SIGKILL), as the system's task killer or a flat battery would:
    // nothing after its last durable write survives.
    void Kill();

    static std::filesystem::path Binary();

private:
    std::string ReadLine();
    int _pid = -1;
    int _in = -1;   // our end of its stdin
    int _out = -1;  // our end of its stdout
    std::string _buffer;
    bool _ready = false;
};
