#include "service/src/PostgresStore.h"

#include "service/src/StoreLayout.h"

#include <algorithm>
#include <chrono>

namespace service {

PostgresStore::PostgresStore(int connections, int workers)
    : _asked(std::max(0, connections)), _workers(std::max(1, workers)), _limit(_asked > 0 ? _asked : 1) {}

PostgresStore::~PostgresStore() = default;

bool PostgresStore::Open(const std::string& database, int64_t now, std::string& error) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _idle.clear();
        _open = 0;
        _uri = database;
    }
    try {
        Lease lease(*this);
        StoreLayout::Meta meta = StoreLayout::Prepare(*lease.Connection, now, Redacted(database));
        _seed = meta.Seed;
        _openedAt = meta.OpenedAt;
        if (_asked == 0) {
            SqlRows room = lease.Connection->Query("SELECT current_setting('max_connections')::int - "
                                                   "current_setting('superuser_reserved_connections')::int");
            int fits = room.Empty() ? 8 : int(room.Int(0, 0)) / 4;
            std::lock_guard<std::mutex> lock(_mutex);
            _limit = std::max(2, std::min(_workers, fits));
        }
        return true;
    } catch (const StoreError& e) {
        error = e.what();
        std::lock_guard<std::mutex> lock(_mutex);
        _idle.clear();
        _open = 0;
        return false;
    }
}

std::unique_ptr<PgConnection> PostgresStore::Take() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
        if (_open < _limit) break;
        // Every connection is busy: requests wait their turn, never beyond the read of a request.
        if (!_returned.wait_for(lock, std::chrono::seconds(10),
                                [&] { return !_idle.empty() || _open < _limit; }))
            throw StoreError("no database connection came free within 10 s");
    }
    ++_open;
    std::string uri = _uri;
    lock.unlock();
    try {
        return std::make_unique<PgConnection>(uri);
    } catch (...) {
        std::lock_guard<std::mutex> relock(_mutex);
        --_open;
        _returned.notify_one();
        throw;
    }
}

void PostgresStore::Give(std::unique_ptr<PgConnection> connection) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A connection the server dropped (a restart, a killed backend) is not reused.
    if (connection && connection->IsUsable())
        _idle.push_back(std::move(connection));
    else
        --_open;
    _returned.notify_one();
}

bool PostgresStore::Ping(std::string& error) {
    try {
        Lease lease(*this);
        lease.Connection->Query("SELECT count(*) FROM meta");  // the layout is there and readable
        return true;
    } catch (const StoreError& e) {
        error = e.what();
        return false;
    }
}

void PostgresStore::Peek(const std::function<void(SqlConnection&)>& read) {
    Lease lease(*this);
    read(*lease.Connection);
}

void PostgresStore::Run(const std::function<void(StoreSession&)>& work) {
    Lease lease(*this);
    RunWithRetries(*lease.Connection, work);
}

}  // namespace service
