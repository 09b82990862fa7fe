// The packing tool the build runs on content/tables: a good table packs into a resource the
// game loads; a broken one fails the build with the file and the fault, and writes nothing.
#include "game/core/Singleton.h"
#include "game/tables/FileUtil.h"
#include "game/tables/TableManager.h"

#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the built tablepacker program as a child process and checks its exit code, its error
// output and the file it writes. Packer runs it and returns the first two in a PackerRun, while
// the fixture supplies an empty directory and fresh singletons. One test loads the packed result
// through TableManager, the other feeds a malformed table and then a missing one. POSIX leaves it
// to the program to declare environ, which is passed on to the child.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// ExitCode stays -1 when the tool could not be started or was ended by a signal, which keeps that
// apart from its own failure code 1.
struct PackerRun {
    int ExitCode = -1;
    std::string Errors;
};

PackerRun Packer(const std::vector<std::string>& args, const fs::path& errFile) {
    const std::string exe = std::string(SHELFMATCH_BINARY_DIR) + "/tools/tablepacker/tablepacker";
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, so it must not change until the child is
    // started.
    for (auto& a : all)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the error output. Truncating matters because a test may run the tool twice
    // with the same file.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    PackerRun run;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The error file is complete only once the child has ended, so the wait comes before
        // reading it.
        waitpid(pid, &status, 0);
        run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    run.Errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

class TablePacker : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        _dir = fs::temp_directory_path() / ("sm_packer_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        game::SingletonRegistry::ResetAll();
    }
    void TearDown() override {
        fs::remove_all(_dir);
        game::SingletonRegistry::ResetAll();
    }
    fs::path _dir;
};

}  // namespace

TEST_F(TablePacker, PacksTheTableFilesIntoAResourceTheGameLoads) {
    FileUtil::WriteAllText(_dir / "level.json", R"({"list":[{"layer":"1","type":"1_3","group":"1_3"}]})");
    FileUtil::WriteAllText(_dir / "text.json", R"({"list":[{"Index":1,"zh":"好","en":"Good"}]})");
    // The folders out/Tables do not exist yet, so the tool has to make them.
    const fs::path out = _dir / "out/Tables/tables.bytes";
    PackerRun run = Packer({out.string(), (_dir / "level.json").string(), (_dir / "text.json").string()},
                           _dir / "err.txt");
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;

    auto bytes = engine::Resources::ReadFile(out);
    ASSERT_TRUE(bytes);
    auto& tm = TableManager::Instance();
    tm.InitFromBytes(*bytes);
    ASSERT_TRUE(tm.LevelTable && tm.TextTable);
    EXPECT_EQ(tm.LevelTable->LayerCount, 1);
    tm.SetLanguage("en");
    EXPECT_EQ(tm.TextTable->GetTextById(1), "Good");
}

TEST_F(TablePacker, ABrokenTableFailsWithItsNameAndWritesNothing) {
    FileUtil::WriteAllText(_dir / "level.json", R"({"list":[{"layer":"1"}]})");
    FileUtil::WriteAllText(_dir / "text.json", R"({"list":[{"Index":1,"en":"Good"},]})");  // trailing comma
    const fs::path out = _dir / "tables.bytes";
    PackerRun run = Packer({out.string(), (_dir / "level.json").string(), (_dir / "text.json").string()},
                           _dir / "err.txt");
    // Exactly 1 is expected, since -1 would mean the tool never finished by itself.
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Errors.find("entry 'text.json': not valid JSON"), std::string::npos) << run.Errors;
    EXPECT_FALSE(fs::exists(out));

    // A file that cannot be read is reported differently from one that cannot be parsed.
    run = Packer({out.string(), (_dir / "missing.json").string()}, _dir / "err.txt");
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Errors.find("missing.json: cannot read"), std::string::npos) << run.Errors;
}
