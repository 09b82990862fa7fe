#include "GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

std::filesystem::path GameProcess::Binary() {
    return std::filesystem::path(SHELFMATCH_BINARY_DIR) / "platform" / "desktop" / "shelfmatch";
}

GameProcess::GameProcess(std::filesystem::path dataDir, std::vector<std::string> extraArgs) {
    // The argument vector is made before the child exists: between fork and exec (inside
    // posix_spawn) nothing may allocate. The child keeps this program's environment, whose SDL
    // drivers tests/support/TestEnvironment.cpp has set to the dummy ones.
    std::vector<std::string> args{Binary().string(), "--headless", "--automation", "--data-dir",
                                  dataDir.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const int rc = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        _pid = -1;
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    _in = toChild[1];
    _out = fromChild[0];
    auto first = nlohmann::json::parse(ReadLine(), nullptr, false);
    _ready = first.is_object() && first.value("ready", false);
}

GameProcess::~GameProcess() {
    if (_in >= 0) close(_in);
    if (_pid > 0) {
        int status = 0;
        for (int i = 0; i < 100; ++i) {
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                break;
            }
            usleep(50'000);
        }
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
        }
    }
    if (_out >= 0) close(_out);
}

std::string GameProcess::ReadLine() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (true) {
        auto nl = _buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return line;
        }
        if (std::chrono::steady_clock::now() > deadline) return {};
        pollfd p{_out, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) continue;
        char buf[4096];
        ssize_t n = read(_out, buf, sizeof buf);
        if (n <= 0) return {};
        _buffer.append(buf, static_cast<std::size_t>(n));
    }
}

nlohmann::json GameProcess::Send(const std::string& command) {
    std::string line = command + "\n";
    if (_in < 0 || write(_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return {{"ok", false}, {"error", "eof"}};
    auto j = nlohmann::json::parse(ReadLine(), nullptr, false);
    if (!j.is_object()) return {{"ok", false}, {"error", "eof"}};
    return j;
}

void GameProcess::Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

int GameProcess::Wait() {
    if (_in >= 0) {
        close(_in);
        _in = -1;
    }
    int status = 0;
    if (_pid > 0 && waitpid(_pid, &status, 0) == _pid) _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
