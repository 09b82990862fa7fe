// The players in one SQLite file, on one connection. Transactions that arrive together are
// carried out together (group commit): the first request to find the file free takes every
// request waiting and runs them one after the other in one transaction, each in a savepoint of
// its own, with one commit and so one sync of the write-ahead log for all of them; each request
// is answered only once that commit is on disk. A request whose work fails is rolled back to its
// savepoint alone and told so; a commit that fails (or a failure that ends the whole
// transaction) leaves every request of the group unanswered with success: those that had done
// nothing wrong are run again in a group of their own, the others get their failure.
// Each transaction takes the file's write lock at its start (BEGIN IMMEDIATE), so requests never
// interleave, in one process or several. The write-ahead log is copied into the file by a
// thread of its own (a passive checkpoint, which never holds up a commit), so requests do not
// wait for that copy and its sync (but for its last few pages, now and then).
#pragma once

#include "service/src/PlayerStore.h"
#include "service/src/SqliteConnection.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace service {

class SqliteStore : public PlayerStore {
public:
    static constexpr size_t MaxGroup = 64;        // requests sharing one transaction at most
    static constexpr int CheckpointPages = 1000;  // the log is copied into the file from this size
    // A commit finishing the copy itself, from this size: while commits follow each other
    // closely, the copying thread never quite catches up with the log's end, and the log starts
    // over only once all of it is in the file. What is left for that commit is the short tail.
    static constexpr int BackstopPages = 2 * CheckpointPages;

    ~SqliteStore() override;

    bool Open(const std::string& database, int64_t now, std::string& error) override;
    bool Ping(std::string& error) override;
    void Peek(const std::function<void(SqlConnection&)>& read) override;

    // Transactions committed and requests carried out in them so far (the groups' sizes).
    struct Groups {
        uint64_t Commits = 0, Members = 0;
    };
    Groups Committed() const;
    // Requests waiting for the next group.
    size_t Waiting() const;

protected:
    void Run(const std::function<void(StoreSession&)>& work) override;

private:
    // One request's transaction waiting for, or in, a group.
    struct Member {
        const std::function<void(StoreSession&)>* Work = nullptr;
        std::exception_ptr Failure;                      // set: answered with this
        std::vector<std::function<void()>> AfterCommit;  // its own, run on its own thread
        bool Done = false;
    };
    // Runs `group` as one transaction (again after a conflict or a failure of the whole).
    void RunGroup(const std::vector<Member*>& group);
    void StartCheckpoints(const std::string& database);
    void StopCheckpoints();

    mutable std::mutex _mutex;  // the connection
    std::unique_ptr<SqliteConnection> _sql;

    mutable std::mutex _queueMutex;
    std::condition_variable _groupDone;
    std::deque<Member*> _waiting;
    bool _leading = false;  // a group is being run
    Groups _committed;      // under _queueMutex

    std::unique_ptr<SqliteConnection> _checkpointer;  // its thread's own connection
    std::thread _checkpoints;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWake;
    bool _checkpointDue = false, _checkpointStop = false;
};

}  // namespace service
