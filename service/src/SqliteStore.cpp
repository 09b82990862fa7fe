#include "service/src/SqliteStore.h"

#include "service/src/StoreLayout.h"

namespace service {

bool SqliteStore::Open(const std::string& database, int64_t now, std::string& error) {
    std::lock_guard<std::mutex> lock(_mutex);
    _sql.reset();
    try {
        auto sql = std::make_unique<SqliteConnection>(database);
        StoreLayout::Meta meta = StoreLayout::Prepare(*sql, now, database);
        _seed = meta.Seed;
        _openedAt = meta.OpenedAt;
        _sql = std::move(sql);
        return true;
    } catch (const StoreError& e) {
        error = e.what();
        if (error.rfind("cannot open", 0) != 0) error = "cannot use " + database + ": " + error;
        return false;
    }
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

void SqliteStore::Run(const std::function<void(StoreSession&)>& work) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_sql) throw StoreError("the database is not open");
    RunWithRetries(*_sql, work);
}

}  // namespace service
