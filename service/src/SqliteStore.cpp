#include "service/src/SqliteStore.h"

#include "service/src/StoreLayout.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace service {

SqliteStore::~SqliteStore() {
    StopCheckpoints();
}

bool SqliteStore::Open(const std::string& database, int64_t now, std::string& error) {
    StopCheckpoints();
    std::lock_guard<std::mutex> lock(_mutex);
    _sql.reset();
    try {
        auto sql = std::make_unique<SqliteConnection>(database);
        StoreLayout::Meta meta = StoreLayout::Prepare(*sql, now, database);
        _seed = meta.Seed;
        _openedAt = meta.OpenedAt;
        _sql = std::move(sql);
        if (_sql->HasLog()) StartCheckpoints(database);
        return true;
    } catch (const StoreError& e) {
        error = e.what();
        if (error.rfind("cannot open", 0) != 0) error = "cannot use " + database + ": " + error;
        return false;
    }
}

// (called with the connection's lock held)
void SqliteStore::StartCheckpoints(const std::string& database) {
    _checkpointer = std::make_unique<SqliteConnection>(database);
    _checkpointStop = _checkpointDue = false;
    _sql->WatchLog(
        [this](int pages) {
            if (pages < CheckpointPages) return;
            std::lock_guard<std::mutex> lock(_checkpointMutex);
            if (_checkpointDue) return;
            _checkpointDue = true;
            _checkpointWake.notify_one();
        },
        BackstopPages);
    _checkpoints = std::thread([this] {
        std::unique_lock<std::mutex> lock(_checkpointMutex);
        for (;;) {
            _checkpointWake.wait(lock, [this] { return _checkpointDue || _checkpointStop; });
            if (_checkpointStop) return;
            _checkpointDue = false;
            lock.unlock();
            try {
                _checkpointer->Checkpoint();
            } catch (const StoreError& e) {
                // The next commit asks again; the log only grows meanwhile.
                std::fprintf(stderr, "shelfmatch-service: copying the log into the file failed: %s\n",
                             e.what());
            }
            lock.lock();
        }
    });
}

void SqliteStore::StopCheckpoints() {
    {
        std::lock_guard<std::mutex> lock(_checkpointMutex);
        _checkpointStop = true;
    }
    _checkpointWake.notify_one();
    if (_checkpoints.joinable()) _checkpoints.join();
    _checkpointer.reset();
}

bool SqliteStore::Ping(std::string& error) {
    std::lock_guard<std::mutex> lock(_mutex);
    try {
        if (!_sql) throw StoreError("the database is not open");
        _sql->Query("SELECT count(*) FROM meta");  // the layout is there and readable
        return true;
    } catch (const StoreError& e) {
        error = e.what();
        return false;
    }
}

void SqliteStore::Peek(const std::function<void(SqlConnection&)>& read) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_sql) throw StoreError("the database is not open");
    read(*_sql);
}

SqliteStore::Groups SqliteStore::Committed() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _committed;
}

size_t SqliteStore::Waiting() const {
    std::lock_guard<std::mutex> lock(_queueMutex);
    return _waiting.size();
}

void SqliteStore::Run(const std::function<void(StoreSession&)>& work) {
    Member me;
    me.Work = &work;
    std::unique_lock<std::mutex> lock(_queueMutex);
    _waiting.push_back(&me);
    while (!me.Done) {
        if (_leading) {
            _groupDone.wait(lock);
            continue;
        }
        // The file is free: this request runs every one waiting (its own among them, unless more
        // than a group's worth came first), while the next ones gather for the group after.
        _leading = true;
        std::vector<Member*> group;
        while (!_waiting.empty() && group.size() < MaxGroup) {
            group.push_back(_waiting.front());
            _waiting.pop_front();
        }
        lock.unlock();
        RunGroup(group);
        lock.lock();
        _leading = false;
        _groupDone.notify_all();
    }
    lock.unlock();
    // Done is done: what follows the commit cannot undo it or run the work again.
    for (auto& action : me.AfterCommit) {
        try {
            action();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "shelfmatch-service: after a commit: %s\n", e.what());
        }
    }
    if (me.Failure) std::rethrow_exception(me.Failure);
}

void SqliteStore::RunGroup(const std::vector<Member*>& group) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto failAll = [&](std::exception_ptr failure) {
        for (Member* m : group) {
            if (!m->Failure) m->Failure = failure;
            m->AfterCommit.clear();
            m->Done = true;
        }
    };
    if (!_sql) return failAll(std::make_exception_ptr(StoreError("the database is not open")));
    constexpr int Attempts = 8;
    for (int attempt = 1;; ++attempt) {
        std::vector<Member*> members;  // those still to be carried out
        for (Member* m : group)
            if (!m->Failure) members.push_back(m);
        if (members.empty()) return failAll(nullptr);
        bool whole = true;  // the transaction still holds everything done so far
        try {
            _sql->Begin();
            for (Member* m : members) {
                _sql->Exec("SAVEPOINT member");
                StoreSession session(*_sql);
                try {
                    (*m->Work)(session);
                    session.Finish();
                    _sql->Exec("RELEASE member");
                    m->AfterCommit = session.TakeAfterCommit();
                } catch (...) {
                    m->Failure = std::current_exception();
                    m->AfterCommit.clear();
                    // A failure may have ended the whole transaction (a statement that rolls
                    // back everything, a full disk): then nothing done before it holds either.
                    whole = _sql->InTransaction();
                    if (whole) {
                        _sql->Exec("ROLLBACK TO member");
                        _sql->Exec("RELEASE member");
                    }
                    if (!whole) break;
                }
            }
            if (whole) {
                _sql->Commit();
                std::lock_guard<std::mutex> count(_queueMutex);
                ++_committed.Commits;
                for (Member* m : members)
                    if (!m->Failure) ++_committed.Members;
                for (Member* m : group)
                    m->Done = true;
                return;
            }
            _sql->Rollback();
        } catch (const StoreError& e) {
            // Beginning, a savepoint or the commit failed: nothing of the group holds.
            _sql->Rollback();
            if (!e.Retry || attempt == Attempts) return failAll(std::current_exception());
        } catch (...) {
            _sql->Rollback();
            return failAll(std::current_exception());
        }
        // What the others did was undone with the failure: they run again, in a group without it.
        for (Member* m : members)
            m->AfterCommit.clear();
        if (attempt == Attempts)
            return failAll(std::make_exception_ptr(StoreError("the group's transaction failed")));
        // Another process holds the file (a busy one): do not meet it again in step.
        thread_local std::minstd_rand jitter{std::random_device{}()};
        std::this_thread::sleep_for(std::chrono::microseconds(200 * attempt + jitter() % 1000));
    }
}

}  // namespace service
