// A folder of a test's own in the system's temporary folder, removed with all it holds when the
// ScratchDir goes out of scope: at the end of the test, passed or failed, so that no run leaves
// data folders behind.
//
//   ScratchDir dir("payee");               // <tmp>/shelfmatch-payee-XXXXXX, new and empty
//   GameProcess game(dir / "data");
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("shelfmatch-" + name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        _path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::string string() const { return _path.string(); }
    std::filesystem::path operator/(const std::filesystem::path& child) const { return _path / child; }

    // Stands for its path wherever one is taken. Not from a temporary: its folder would be gone
    // before the path was used (`std::filesystem::path p = ScratchDir("x");` does not compile).
    operator const std::filesystem::path&() const& { return _path; }
    operator const std::filesystem::path&() const&& = delete;

private:
    std::filesystem::path _path;
};
