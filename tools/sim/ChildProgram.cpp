/*
 * Forks a program with a pipe on each side and keeps the parent's ends in _in and _out. ReadLine
 * and Wait both append what arrives to _buffer, so lines that come in while Wait runs can still be
 * read afterwards. Wait closes the input and reaps the process, after which _pid is -1; the
 * destructor calls it if the owner has not, then closes the output.
 */
#include "tools/sim/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProgram::ChildProgram(const std::vector<std::string>& args, const std::filesystem::path& errorsFile) {
    int toChild[2], fromChild[2];
    if (args.empty() || pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errors = errorsFile.string();
    _pid = fork();
    if (_pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2);
        // If the child kept this copy of the writing end, it would hold its own input open and not
        // see it end when Wait closes _in.
        close(toChild[1]);
        close(fromChild[0]);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(argv[0], argv.data());
        // Reached when execv fails: Started() is true all the same, and the failure shows as exit
        // status 127 from Wait.
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    if (_pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    _in = toChild[1];
    _out = fromChild[0];
    signal(SIGPIPE, SIG_IGN);  // a child that went away must not take us with it
}

ChildProgram::~ChildProgram() {
    if (_pid > 0) Wait(std::chrono::seconds(5));
    if (_out >= 0) close(_out);
}

bool ChildProgram::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    return _in >= 0 && write(_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> ChildProgram::ReadLine(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto nl = _buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return line;
        }
        // Complete lines already buffered are returned even past the deadline; a last piece
        // without a newline stays in the buffer.
        if (_out < 0 || std::chrono::steady_clock::now() > deadline) return std::nullopt;
        pollfd p{_out, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[8192];
        const ssize_t n = read(_out, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        _buffer.append(buf, static_cast<std::size_t>(n));
    }
}

int ChildProgram::Wait(std::chrono::seconds timeout) {
    if (_in >= 0) {
        close(_in);
        _in = -1;
    }
    if (_pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    // WNOHANG gives 0 while the child runs, so the loop can drain its output and check the
    // deadline between tries.
    while (waitpid(_pid, &status, WNOHANG) != _pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            _pid = -1;
            return -1;
        }
        // Keep its output flowing so that it never blocks on a full pipe.
        char buf[8192];
        pollfd p{_out, POLLIN, 0};
        const ssize_t n = _out >= 0 && poll(&p, 1, 20) > 0 ? read(_out, buf, sizeof buf) : 0;
        if (n > 0)
            _buffer.append(buf, static_cast<std::size_t>(n));
        else
            usleep(20'000);
    }
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
