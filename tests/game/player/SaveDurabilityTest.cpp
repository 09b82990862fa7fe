#include "PlayerTestSupport.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace playertest {
namespace {

// A level-3 board of `cells` cells whose every cell carries `stamp`, so that a record mixing two
// saves would show two stamps. Built by hand: the saver must spend its time saving.
std::string BoardText(int cells, int stamp) {
    const std::string kind = std::to_string(stamp);
    std::string text = "[";
    for (int i = 0; i < cells; ++i) {
        if (i) text += ',';
        text += "{\"Index\":" + std::to_string(i) + ",\"Layer\":" + std::to_string(i % 6) +
                ",\"CellId\":" + kind + ",\"GroupInfo\":{\"X\":" + std::to_string(i % 9) +
                ",\"Y\":" + std::to_string(i / 9 % 4) + ",\"Index\":" + std::to_string(i % 27) +
                "},\"GroupIndex\":" + std::to_string(i % 3) +
                ",\"IsActive\":" + ((i + stamp) % 5 ? "true" : "false") +
                ",\"HeZiInfo\":null,\"ZhuoZiInfo\":null,\"IsInZhuoZi\":false}";
    }
    return text + "]";
}

// Cells on the saved board: enough for the record to span several database pages.
constexpr int Cells = 150;

// Threads of this process.
int ThreadCount() {
    std::error_code ec;
    int threads = 0;
    for (auto it = fs::directory_iterator("/proc/self/task", ec); !ec && it != fs::directory_iterator(); ++it)
        ++threads;
    return threads;
}

// Saves forever, one coin more each time from `coin` on, until it is killed.
[[noreturn]] void SaveUntilKilled(const fs::path& dir, int coin, int readyPipe) {
    engine::Log::SetDevEnabled(false);
    game::SingletonRegistry::ResetAll();
    UserManager& users = UserManager::Instance();
    users.OpenStore(dir);
    char ready = 1;
    (void)!write(readyPipe, &ready, 1);
    users.UserData.emplace();
    users.UserData->Coin = coin;
    users.BoardTextProvider = [&users] { return BoardText(Cells, users.UserData->Coin); };
    for (;;) {
        users.UserData->Coin += 1;
        users.SaveData();
    }
}

TEST_F(PlayerTest, KilledWhileSavingTheNextStartReadsAWholeRecord) {
    game::SingletonRegistry::ResetAll();  // the child opens the file on its own, never through a shared
                                          // handle
    std::mt19937 random(20240310);
    std::uniform_int_distribution<int> killAfterMicros(0, 25000);  // from the moment the store is open
    int lastCoin = 0;
    int readsWithRecord = 0;
    // The saver is a forked copy of this process that runs the store's code without exec: sound
    // only while this process has one thread (another could hold a lock the copy would wait on).
    ASSERT_EQ(ThreadCount(), 1) << "a thread started before the saver is forked";
    for (int round = 0; round < 50; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveUntilKilled(_dir, lastCoin, ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        close(ready[1]);
        usleep(static_cast<useconds_t>(killAfterMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended on its own";

        engine::LogCapture log;
        auto text = StoredText();
        EXPECT_TRUE(log.Errors().empty()) << "round " << round << ": " << log.Errors()[0];
        if (!text) {
            ASSERT_EQ(lastCoin, 0) << "round " << round << ": a stored record disappeared";
            continue;
        }
        ++readsWithRecord;
        auto record = UserData::FromText(*text);
        ASSERT_TRUE(record) << "round " << round << ": torn record of " << text->size() << " bytes";
        ASSERT_GE(record->Coin, lastCoin) << "round " << round << ": an older record came back";
        ASSERT_TRUE(record->CellInfos);
        EXPECT_EQ(*record->CellInfos, BoardText(Cells, record->Coin)) << "round " << round;
        lastCoin = record->Coin;
    }
    EXPECT_GT(readsWithRecord, 35);
    EXPECT_GT(lastCoin, 10);  // the saver did get to save between kills
}

}  // namespace
}  // namespace playertest
