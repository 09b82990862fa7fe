// Group commit on SQLite: requests that arrive together share one transaction and one commit,
// each is answered only once that commit is done, and a member that fails takes nothing of the
// others with it, nor leaves anything of its own.
#include "service/src/SqliteStore.h"
#include "tests/service/ServiceFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace servicetest {
namespace {

class GroupCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = FreshDir("group");
        path = (_dir / "group.db").string();
        std::string error;
        ASSERT_TRUE(store.Open(path, 1'700'000'000, error)) << error;
        store.Transaction([](service::StoreSession& s) {
            s.Sql().Exec("CREATE TABLE marks (id INTEGER PRIMARY KEY)");
            s.Sql().Exec("CREATE TABLE counter (n INTEGER NOT NULL)");
            s.Sql().Exec("INSERT INTO counter VALUES (0)");
            // A planted fault that ends the whole transaction it happens in, not only its statement.
            s.Sql().Exec("CREATE TRIGGER fault BEFORE INSERT ON marks WHEN NEW.id = 666"
                         " BEGIN SELECT RAISE(ROLLBACK, 'planted fault'); END");
        });
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // What another connection to the file reads: only what is committed.
    int64_t ReadBack(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        int64_t value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return value;
    }

    // Runs `members` transactions at once, all queued behind a first one that holds the file
    // until they wait, so they form one group. Member i marks row i and counts one, then does
    // what `plant` says when i is the planted one. Returns, per member, whether it succeeded
    // and whether its mark was already committed when its answer came.
    struct Outcome {
        bool Succeeded = false, CommittedWhenAnswered = false;
    };
    std::vector<Outcome> Group(int members, int planted,
                               const std::function<void(service::StoreSession&)>& plant) {
        std::vector<Outcome> outcomes(static_cast<size_t>(members));
        std::atomic<bool> holding{false};
        std::thread first([&] {
            store.Transaction([&](service::StoreSession&) {
                holding = true;
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (store.Waiting() < size_t(members) && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            });
        });
        while (!holding)
            std::this_thread::yield();
        std::vector<std::thread> threads;
        for (int i = 0; i < members; ++i) {
            threads.emplace_back([&, i] {
                try {
                    store.Transaction([&](service::StoreSession& s) {
                        s.Sql().Exec("INSERT INTO marks (id) VALUES ($1)", {int64_t(i)});
                        s.Sql().Exec("UPDATE counter SET n = n + 1");
                        if (i == planted) plant(s);
                    });
                    outcomes[size_t(i)].Succeeded = true;
                    outcomes[size_t(i)].CommittedWhenAnswered =
                        ReadBack("SELECT count(*) FROM marks WHERE id = " + std::to_string(i)) == 1;
                } catch (const std::exception&) {
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        first.join();
        return outcomes;
    }

    std::filesystem::path _dir;
    std::string path;
    service::SqliteStore store;
};

TEST_F(GroupCommitTest, RequestsArrivingTogetherShareOneCommitAndAreAnsweredAfterIt) {
    auto before = store.Committed();
    auto outcomes = Group(12, -1, nullptr);
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_TRUE(outcomes[i].Succeeded) << i;
        EXPECT_TRUE(outcomes[i].CommittedWhenAnswered) << i;
    }
    auto after = store.Committed();
    // The holder's own transaction, then one for the twelve.
    EXPECT_EQ(after.Commits - before.Commits, 2u);
    EXPECT_EQ(after.Members - before.Members, 13u);
    EXPECT_EQ(ReadBack("SELECT n FROM counter"), 12);
}

TEST_F(GroupCommitTest, AFailedMemberLeavesNothingAndTakesNothingOfTheOthers) {
    struct Case {
        const char* Name;
        std::function<void(service::StoreSession&)> Plant;
    };
    const Case cases[] = {
        {"its work throws", [](service::StoreSession&) { throw std::runtime_error("planted failure"); }},
        {"the database refuses a statement",
         [](service::StoreSession& s) { s.Sql().Exec("INSERT INTO marks (id) VALUES ('no number')"); }},
        {"a fault ends the whole transaction",
         [](service::StoreSession& s) { s.Sql().Exec("INSERT INTO marks (id) VALUES (666)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        store.Transaction([](service::StoreSession& s) {
            s.Sql().Exec("DELETE FROM marks");
            s.Sql().Exec("UPDATE counter SET n = 0");
        });
        constexpr int Members = 8, Planted = 3;
        auto outcomes = Group(Members, Planted, c.Plant);
        for (int i = 0; i < Members; ++i) {
            EXPECT_EQ(outcomes[size_t(i)].Succeeded, i != Planted) << i;
            if (i != Planted) {
                EXPECT_TRUE(outcomes[size_t(i)].CommittedWhenAnswered) << i;
            }
        }
        // Every other member's work is there exactly once (run again where the fault undid it),
        // and nothing of the failed one.
        EXPECT_EQ(ReadBack("SELECT n FROM counter"), Members - 1);
        EXPECT_EQ(ReadBack("SELECT count(*) FROM marks"), Members - 1);
        EXPECT_EQ(ReadBack("SELECT count(*) FROM marks WHERE id = " + std::to_string(Planted)), 0);
    }
}

TEST_F(GroupCommitTest, TheLogIsCopiedIntoTheFileWhileCommitsGoOn) {
    // About 14,000 pages of writes, one commit after another: left alone, the log would hold them all.
    const std::string blob(16 * 1024, 'x');
    for (int i = 0; i < 3000; ++i)
        store.Transaction([&](service::StoreSession& s) {
            s.Sql().Exec("INSERT INTO marks (id) VALUES ($1)", {int64_t(1000 + i)});
            s.Sql().Exec("UPDATE counter SET n = length($1) + $2", {blob, int64_t(i)});
        });
    const auto log = std::filesystem::file_size(path + "-wal");
    EXPECT_LT(log, 6000u * 4096) << "the log was not copied into the file as it grew";
    EXPECT_EQ(ReadBack("SELECT count(*) FROM marks"), 3000);
}

}  // namespace
}  // namespace servicetest
