// The players in one SQLite file, on one connection. Transactions that arrive together are
// carried out together (group commit): the first request to find the file free takes every
// request waiting and runs them one after the other in one transaction, each in a savepoint of
// its own, with one commit and so one sync of the write-ahead log for all of them; each request
// is answered only once that commit is on disk. A request whose work fails is rolled back to its
// savepoint alone and told so; a commit that fails (or a failure that ends the whole
// transaction) leaves every request of the group unanswered with success: those that had done
// nothing wrong are run again in a group of their own, the others get their failure.
// Each transaction takes the file's write lock at its start (BEGIN IMMEDIATE), so requests never
// interleave, in one process or several.
#pragma once

#include "service/src/PlayerStore.h"
#include "service/src/SqliteConnection.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace service {

class SqliteStore : public PlayerStore {
public:
    static constexpr size_t MaxGroup = 64;  // requests sharing one transaction at most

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

    mutable std::mutex _mutex;  // the connection
    std::unique_ptr<SqliteConnection> _sql;

    mutable std::mutex _queueMutex;
    std::condition_variable _groupDone;
    std::deque<Member*> _waiting;
    bool _leading = false;  // a group is being run
    Groups _committed;      // under _queueMutex
};

}  // namespace service
