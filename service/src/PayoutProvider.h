// Where an approved payout goes to be paid. The service hands each payout over exactly once,
// inside the transaction that marks it paid, so a provider keeps what it must do in that same
// transaction (an outbox) and acts on it once the transaction has committed. The journal below
// is the one built in: a real provider (a payment channel's API) replaces it.
#pragma once

#include "service/src/StoreSession.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace service {

struct PayoutOrder {
    int64_t PayoutId = 0;
    std::string Player;  // the player's identity
    int64_t Amount = 0;  // cents, in the player's local currency
    StoreSession::Payee Payee;
    int64_t At = 0;  // seconds since 1970
};

class PayoutProvider {
public:
    virtual ~PayoutProvider() = default;
    // The name the audit trail gives for "who paid".
    virtual std::string Name() const = 0;
    // Keeps the order inside the payout's transaction; throwing rolls the payment back (the
    // payout stays approved and unpaid).
    virtual void Pay(StoreSession& session, const PayoutOrder& order) = 0;
};

// Writes every payout to the journal table and, once committed, as one JSON line to a file
// (kept private, since it holds payee details). No file when the path is empty.
class JournalPayouts : public PayoutProvider {
public:
    explicit JournalPayouts(std::string path);
    ~JournalPayouts() override;
    JournalPayouts(const JournalPayouts&) = delete;
    JournalPayouts& operator=(const JournalPayouts&) = delete;

    std::string Name() const override { return "journal"; }
    void Pay(StoreSession& session, const PayoutOrder& order) override;

    // The line a payout gets in the file.
    static std::string Line(const PayoutOrder& order);

private:
    void Append(const PayoutOrder& order);

    std::string _path;
    std::mutex _mutex;
    int _fd = -1;
};

}  // namespace service
