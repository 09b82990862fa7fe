#include "GameProcess.h"

#include <chrono>

namespace {
// A command's answer (or the ready line) comes within this, however busy the machine.
constexpr std::chrono::seconds AnswerTime{120};
}  // namespace

std::filesystem::path GameProcess::Binary() {
    return std::filesystem::path(SHELFMATCH_BINARY_DIR) / "platform" / "desktop" / "shelfmatch";
}

std::vector<std::string> GameProcess::Arguments(const std::filesystem::path& dataDir,
                                                std::vector<std::string> extraArgs) {
    std::vector<std::string> args{Binary().string(), "--headless", "--automation", "--data-dir",
                                  dataDir.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return args;
}

// The game's standard error stays the test's, so its error lines land in the test's log.
GameProcess::GameProcess(std::filesystem::path dataDir, std::vector<std::string> extraArgs)
    : _child(Arguments(dataDir, std::move(extraArgs))) {
    if (!_child.Started()) return;
    auto first = nlohmann::json::parse(_child.ReadLine(AnswerTime).value_or(""), nullptr, false);
    _ready = first.is_object() && first.value("ready", false);
}

nlohmann::json GameProcess::Send(const std::string& command) {
    if (!_child.WriteLine(command)) return {{"ok", false}, {"error", "eof"}};
    auto j = nlohmann::json::parse(_child.ReadLine(AnswerTime).value_or(""), nullptr, false);
    if (!j.is_object()) return {{"ok", false}, {"error", "eof"}};
    return j;
}

int GameProcess::Wait() {
    return _child.Wait(AnswerTime);
}
