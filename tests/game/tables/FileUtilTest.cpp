// File helpers of the table packing tool, on a real temporary directory.
#include "TablesFixture.h"

#include "engine/log/Log.h"
#include "game/tables/PathUtil.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Gives each test a directory of its own, emptied before and removed after, so the tests can run
// in any order.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, the test name keeps tests within one process
        // apart.
        _root = fs::temp_directory_path() / ("sm_fileutil_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_root);
        fs::create_directories(_root);
    }
    void TearDown() override { fs::remove_all(_root); }

    // Relies on WriteAllText to create missing parent directories, as in "a/b/c/deep.json", and
    // returns the full path.
    fs::path Touch(const fs::path& relative, const std::string& text = "x") {
        FileUtil::WriteAllText(_root / relative, text);
        return _root / relative;
    }
    // Binary mode compares the exact bytes. A file that cannot be opened reads as an empty string,
    // so a missing file fails a comparison with expected text instead of throwing.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path _root;
};

}  // namespace

TEST_F(FileUtilTest, DeleteDirEmptiesTheTreeButKeepsTheTopDirectory) {
    Touch("top.txt");
    Touch("a/b/c/deep.json");
    Touch("a/side.bin");
    fs::create_directories(_root / "empty/inner");
    FileUtil::DeleteDir(_root);
    EXPECT_TRUE(fs::is_directory(_root));
    EXPECT_TRUE(fs::is_empty(_root));
    FileUtil::DeleteDir(_root / "missing");  // nothing to do, no throw
}

// The patterns are plain parts, not wildcards: "level" takes level.json and ".txt" takes
// notes.txt. The directory is named after this test, so keep a lower-case "level" out of the test
// name, or a match on the whole path could take text.json too.
TEST_F(FileUtilTest, DeleteFilesLooksOnlyAtTheTopLevelAndMatchesPartsOfThePath) {
    Touch("level.json");
    Touch("text.json");
    Touch("notes.txt");
    Touch("sub/level.json");
    FileUtil::DeleteFiles(_root, {"level", ".txt"});
    EXPECT_FALSE(fs::exists(_root / "level.json"));
    EXPECT_FALSE(fs::exists(_root / "notes.txt"));
    EXPECT_TRUE(fs::exists(_root / "text.json"));
    EXPECT_TRUE(fs::exists(_root / "sub/level.json"));
    FileUtil::DeleteFiles(_root / "missing", {"x"});
}

TEST_F(FileUtilTest, GetAllFilesSearchesSubdirectoriesAndSkipsMetaFiles) {
    Touch("level.json");
    Touch("level.json.meta");
    Touch("more/text.json");
    Touch("more/deeper/x.bytes");
    auto files = FileUtil::GetAllFiles(_root);
    ASSERT_TRUE(files);
    // The vectors are compared element by element, so the sorted order is part of the contract:
    // "more/deeper" comes before "more/text.json".
    std::vector<fs::path> expected{_root / "level.json", _root / "more/deeper/x.bytes",
                                   _root / "more/text.json"};
    EXPECT_EQ(*files, expected);

    // The capture has to exist before the call that logs. A missing directory gives an empty
    // result and an error, not an exception.
    engine::LogCapture log;
    EXPECT_FALSE(FileUtil::GetAllFiles(_root / "nope"));
    EXPECT_TRUE(log.HasError((_root / "nope").string() + " not exist !!!"));
}

TEST_F(FileUtilTest, WritersCreateMissingDirectoriesAndReplaceFiles) {
    FileUtil::WriteAllBytes(_root / "x/y/z.bytes", Bytes("first, longer text"));
    // Shorter than the first text on purpose: a writer that did not truncate would leave the old
    // tail behind "second".
    FileUtil::WriteAllBytes(_root / "x/y/z.bytes", Bytes("second"));
    EXPECT_EQ(Read(_root / "x/y/z.bytes"), "second");

    FileUtil::WriteAllText(_root / "t/ü.txt", "зміст 内容");
    EXPECT_EQ(Read(_root / "t/ü.txt"), "зміст 内容");

    const std::string cache = (_root / "cache/deep/file.bin").string();
    FileUtil::SaveLocalCache(cache, Bytes("one two"));
    FileUtil::SaveLocalCache(cache, Bytes("3"));
    EXPECT_EQ(Read(cache), "3");

    // A file where a directory should go: the error names the file.
    Touch("blocker");
    // Caught by hand because the message matters too, not just that something is thrown.
    try {
        FileUtil::WriteAllBytes(_root / "blocker/inside.txt", Bytes("x"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("blocker"), std::string::npos) << e.what();
    }
}

TEST_F(FileUtilTest, DirectoryCreateMakesParentsOnlyWhenRecursive) {
    PathUtil::DirectoryCreate(_root / "a/b/c");
    EXPECT_TRUE(fs::is_directory(_root / "a/b/c"));
    // The parent, _root, exists, so one level can be made without recursion; "e/f" below throws
    // because "e" is missing.
    PathUtil::DirectoryCreate(fs::directory_entry(_root / "d"), false);
    EXPECT_TRUE(fs::is_directory(_root / "d"));
    EXPECT_THROW(PathUtil::DirectoryCreate(_root / "e/f", false), fs::filesystem_error);
    PathUtil::DirectoryCreate(_root / "a/b/c", false);  // existing: nothing to do
}

TEST_F(FileUtilTest, SerializableDataWritesEachEntryBesideThePathAndRefusesEscapes) {
    auto data = Container({{"level.json", "L"}, {"text.json", "T"}});
    // The path is a prefix that ends in a slash, and "out" does not exist yet, so Write has to
    // create it.
    data.Write((_root / "out").string() + "/");
    EXPECT_EQ(Read(_root / "out/level.json"), "L");
    EXPECT_EQ(Read(_root / "out/text.json"), "T");

    // The explicit length 3 keeps the NUL inside the last name; as a plain literal it would end
    // there and become the acceptable name "a".
    for (const std::string& bad :
         std::vector<std::string>{"../escape.json", "a/b.json", "..", "", std::string("a\0b", 3)}) {
        // The good entry comes first, so a writer that checked each name just before writing it
        // would already have left evil/fine.json behind. All names have to be checked before the
        // directory is made.
        auto evil = Container({{"fine.json", "F"}});
        evil.Add(bad, Bytes("E"));
        EXPECT_THROW(evil.Write((_root / "evil").string() + "/"), std::runtime_error) << bad;
    }
    EXPECT_FALSE(fs::exists(_root / "evil"));  // nothing written when one name is refused
    EXPECT_FALSE(fs::exists(_root / "escape.json"));
}

TEST_F(FileUtilTest, OpenFileHandsThePathToTheOpenerAsOneArgumentWithoutAShell) {
    // A stand-in opener on PATH that records the arguments it was given.
    const fs::path bin = _root / "bin";
    const fs::path record = _root / "args.txt";
    fs::create_directories(bin);
    // The script prints the argument count, then each argument on its own line. It writes to a
    // .tmp file and renames it, so the wait below cannot see a half-written record.
    FileUtil::WriteAllText(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" +
                                                 record.string() + ".tmp\"\n" + "mv \"" + record.string() +
                                                 ".tmp\" \"" + record.string() + "\"\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);

    const fs::path odd = _root / "my file; $(touch pwned) `id`.txt";
    EXPECT_TRUE(FileUtil::OpenFile(odd));
    // The opener may still be running when OpenFile returns, so this polls for at most 200 x 10 ms
    // = 2 s. If the time runs out, the record reads as empty and the comparison below fails.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("PATH", oldPath.c_str(), 1);

    // The leading 1 is the argument count: the whole odd name arrived as one argument.
    EXPECT_EQ(Read(record), "1\n" + odd.string() + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(_root / "pwned"));
}

TEST_F(FileUtilTest, OpenFileReportsAMissingOpener) {
    // PATH belongs to the whole process. Use EXPECT, not ASSERT, until it is restored: an early
    // return would leave later tests without their programs.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (_root / "nothing-here").c_str(), 1);
    engine::LogCapture log;
    EXPECT_FALSE(FileUtil::OpenFile(_root / "a.txt"));
    ::setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(log.HasError("OpenFile: cannot start xdg-open"));
}
