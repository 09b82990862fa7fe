/*
 * Pay puts the order into the journal table through the caller's session, so the row commits or
 * rolls back with the payout, and registers the file line to be written after the commit. Append
 * then formats and writes that line. By then the payout is final, so a failed write is reported on
 * stderr and nothing is undone.
 */
#include "service/src/PayoutProvider.h"

#include "service/src/EconomyRules.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace service {

JournalPayouts::JournalPayouts(std::string path) : _path(std::move(path)) {}

JournalPayouts::~JournalPayouts() {
    if (_fd >= 0) ::close(_fd);
}

std::string JournalPayouts::Line(const PayoutOrder& order) {
    nlohmann::ordered_json line = {
        {"payout", order.PayoutId},
        {"player", order.Player},
        {"amount", EconomyRules::FormatGold(order.Amount)},
        {"channel", order.Payee.Channel},
        {"name", order.Payee.Name ? nlohmann::ordered_json(*order.Payee.Name) : nullptr},
        {"email", order.Payee.Email ? nlohmann::ordered_json(*order.Payee.Email) : nullptr},
        {"phone", order.Payee.Phone ? nlohmann::ordered_json(*order.Payee.Phone) : nullptr},
        {"other", order.Payee.Other ? nlohmann::ordered_json(*order.Payee.Other) : nullptr},
        {"at", order.At}};
    // Line breaks inside a value are escaped, so each record stays on one line. Invalid UTF-8 is
    // replaced because dump would otherwise throw, after the payment has committed.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void JournalPayouts::Pay(StoreSession& session, const PayoutOrder& order) {
    session.Sql().Exec(
        "INSERT INTO payout_journal (payout_id, player, amount, channel, name, email, phone, other,"
        " made) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        {order.PayoutId, order.Player, order.Amount, order.Payee.Channel, order.Payee.Name, order.Payee.Email,
         order.Payee.Phone, order.Payee.Other, order.At});
    // The order is copied since the callback outlives this call; `this` is not, so the provider
    // must still exist when the session commits.
    if (!_path.empty()) session.AfterCommit([this, order] { Append(order); });
}

void JournalPayouts::Append(const PayoutOrder& order) {
    std::string line = Line(order);
    std::lock_guard<std::mutex> lock(_mutex);
    // Opened at the first payout, under the lock so that two threads cannot both open it. A failed
    // open leaves -1, and the next payout tries again.
    if (_fd < 0) _fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    // One write per line: with O_APPEND, several service processes can share one file.
    bool written =
        _fd >= 0 && ::write(_fd, line.data(), line.size()) == ssize_t(line.size()) && ::fdatasync(_fd) == 0;
    if (!written)
        std::fprintf(stderr,
                     "shelfmatch-service: payout %lld is paid but its line in %s was not written: %s\n",
                     static_cast<long long>(order.PayoutId), _path.c_str(), std::strerror(errno));
}

}  // namespace service
