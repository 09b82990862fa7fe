// The service as its own program, for tests and benchmarks that run several processes on one
// database, stop one with a signal or kill it outright and start it again.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace servicetest {

class ServiceProcess {
public:
    static std::string Program() {
        return std::string(SHELFMATCH_BINARY_DIR) + "/service/shelfmatch-service";
    }

    ServiceProcess() = default;
    ~ServiceProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            Wait();
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the program with these arguments (after --port) and waits for its "listening" line.
    // False when it does not come; `Port()` is the port it bound. `program`: another build of it.
    bool Start(int port, const std::vector<std::string>& arguments, const std::string& program = Program()) {
        // Everything the child needs is made here: between fork and exec (inside posix_spawn)
        // nothing allocates, so the clients' threads holding the allocator's lock cannot stall it.
        std::vector<std::string> words = {program, "--port", std::to_string(port)};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const int rc = ::posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            _pid = -1;
            ::close(out[0]);
            ::close(out[1]);
            return false;
        }
        ::close(out[1]);
        auto readLine = [&] {
            std::string text;
            char ch;
            while (::read(out[0], &ch, 1) == 1 && ch != '\n')
                text += ch;
            return text;
        };
        std::string line = readLine();
        // With a console, its line comes next: "...: operator console on http://127.0.0.1:PORT".
        if (std::find(arguments.begin(), arguments.end(), "--console") != arguments.end()) {
            std::string console = readLine();
            size_t at = console.rfind(':');
            _consolePort = console.find("operator console") != std::string::npos && at != std::string::npos
                               ? std::atoi(console.c_str() + at + 1)
                               : 0;
        }
        ::close(out[0]);
        // "...: listening on http://127.0.0.1:PORT (database ...)"
        size_t scheme = line.find("://");
        size_t colon = scheme == std::string::npos ? scheme : line.find(':', scheme + 3);
        _port = colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
        return line.find("listening on") != std::string::npos && _port > 0;
    }
    int Port() const { return _port; }
    int ConsolePort() const { return _consolePort; }  // when started with --console
    void Signal(int signal) const {
        if (_pid > 0) ::kill(_pid, signal);
    }
    // Waits for the program to end: its exit status, or 128 + the signal that ended it.
    int Wait() {
        if (_pid <= 0) return -1;
        int status = 0;
        ::waitpid(_pid, &status, 0);
        _pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t _pid = -1;
    int _port = 0;
    int _consolePort = 0;
};

}  // namespace servicetest
