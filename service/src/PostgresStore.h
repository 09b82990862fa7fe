// The players in a PostgreSQL database that several service processes may share: a pool of
// connections, one per transaction running at once; a transaction that finds every connection
// busy waits for one. Each request's transaction locks the rows
// of the player it reads (SELECT ... FOR UPDATE), so requests of one player run one after the
// other across every process; a deadlock or a key taken meanwhile runs the transaction again.
#pragma once

#include "service/src/PgConnection.h"
#include "service/src/PlayerStore.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace service {

class PostgresStore : public PlayerStore {
public:
    // At most `connections` open at once; 0 sizes the pool when the database is opened: as many
    // as `workers` (the transactions that can want one at once), but no more than a quarter of
    // the connections the server takes, so that several processes and the operator's tools fit.
    explicit PostgresStore(int connections = 8, int workers = 8);
    int Connections() const { return _limit; }
    ~PostgresStore() override;

    bool Open(const std::string& database, int64_t now, std::string& error) override;
    bool Ping(std::string& error) override;
    void Peek(const std::function<void(SqlConnection&)>& read) override;

protected:
    void Run(const std::function<void(StoreSession&)>& work) override;

private:
    // A connection for one transaction: an idle one, a new one while fewer than the limit are
    // open, else the next one handed back. Throws StoreError when none can be made.
    std::unique_ptr<PgConnection> Take();
    void Give(std::unique_ptr<PgConnection> connection);
    // A connection taken for as long as the lease lives, handed back however its work ends.
    struct Lease {
        explicit Lease(PostgresStore& store) : Store(store), Connection(store.Take()) {}
        ~Lease() { Store.Give(std::move(Connection)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PostgresStore& Store;
        std::unique_ptr<PgConnection> Connection;
    };

    std::string _uri;
    int _asked, _workers;
    int _limit;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<PgConnection>> _idle;
    int _open = 0;  // connections in use or idle
};

}  // namespace service
