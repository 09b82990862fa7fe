/*
 * Spawns a child with pipes on its standard input and output and talks to it in lines. The
 * constructor leaves the object unstarted when any step fails, so callers learn of it through
 * Started() or a failed first read. ReadLine and Wait both fill the same buffer, so output drained
 * during Wait can still be read as lines afterwards. Wait closes the input first, which a child
 * reading commands sees as end of file.
 */
#include "tools/sim/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

namespace {
// This program's environment with SDL's dummy drivers in place of any it names.
std::vector<std::string> DummyDriverEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        // Inherited entries are dropped, not just followed by new ones, since with duplicate names
        // a lookup may return the first.
        if (entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || entry.rfind("SDL_AUDIODRIVER=", 0) == 0) continue;
        env.emplace_back(entry);
    }
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// The pointers lead into the strings of `words`, which must stay alive and unchanged until the
// spawn is done; the closing null ends the list as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& w : words)
        pointers.push_back(w.data());
    pointers.push_back(nullptr);
    return pointers;
}
}  // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& args, const std::filesystem::path& errorsFile) {
    if (args.empty()) return;
    // Everything the child needs is made before it exists: between fork and exec (inside
    // posix_spawn) nothing may allocate, as the other games' threads may hold the allocator.
    std::vector<std::string> words = args;
    std::vector<std::string> envWords = DummyDriverEnvironment();
    const std::vector<char*> argv = Pointers(words);
    const std::vector<char*> envp = Pointers(envWords);
    const std::string errors = errorsFile.string();
    int toChild[2], fromChild[2];
    // Close-on-exec keeps these ends out of children started by other threads, where a stray copy
    // would hold back end of file. The dup2 copies on 0 and 1 lack the flag and so survive the
    // exec.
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
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // The program is taken as a path, with no search through PATH. Failure comes back as the
    // return value, not in errno.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here: while we hold a write end of its output, read would
    // never report the end.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return;
    }
    _pid = pid;
    _in = toChild[1];
    _out = fromChild[0];
    signal(SIGPIPE, SIG_IGN);  // a child that went away must not take us with it
}

ChildProgram::~ChildProgram() {
    // Wait reads from _out, so _out is closed only after it.
    if (_pid > 0) Wait(std::chrono::seconds(5));
    if (_out >= 0) close(_out);
}

bool ChildProgram::WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // A short write counts as failure too.
    return _in >= 0 && write(_in, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> ChildProgram::ReadLine(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Buffered lines come first, even past the deadline: "a\nb\n" gives "a" and leaves "b\n"
        // for the next call.
        const auto nl = _buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return line;
        }
        if (_out < 0 || std::chrono::steady_clock::now() > deadline) return std::nullopt;
        pollfd p{_out, POLLIN, 0};
        // Short polls let the loop look at the deadline about every 200 ms.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[8192];
        const ssize_t n = read(_out, buf, sizeof buf);
        // A last line without a newline stays in the buffer and is not returned.
        if (n <= 0) return std::nullopt;
        _buffer.append(buf, static_cast<std::size_t>(n));
    }
}

void ChildProgram::Kill() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    int status = 0;
    // Reaps the child, so that no zombie stays behind and the pid is not used again.
    waitpid(_pid, &status, 0);
    _pid = -1;
}

int ChildProgram::Wait(std::chrono::seconds timeout) {
    if (_in >= 0) {
        close(_in);
        _in = -1;
    }
    if (_pid <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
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
    // A child ended by a signal has no exit status and gives -1, as does one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
