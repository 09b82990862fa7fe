// What the end-to-end money tests share: a reference service of the test's own on the player's
// own service database (the one the embedded service made), reached through a go-between that
// can lose answers, and the game started against it with a short attempt limit.
#pragma once

#include "LossyProxy.h"
#include "RewardSupport.h"
#include "WithdrawalSupport.h"

#include "service/src/GameService.h"

#include <fstream>
#include <memory>

namespace money {

namespace fs = std::filesystem;

// The service the embedded one was, now in the test, behind a lossy proxy.
class OwnService {
public:
    explicit OwnService(const fs::path& dataDir, double withdrawThreshold = 5) {
        options.DbPath = (dataDir / "service.db").string();
        options.Economy.WithdrawThreshold = withdrawThreshold;
        options.Economy.GoldHalvingBalance = 0;
        EXPECT_TRUE(Service.Start(options)) << Service.LastError();
        Proxy = std::make_unique<e2e::LossyProxy>(Service.Port());
        // One attempt waits two seconds for its answer (the game's default is ten).
        std::ofstream(dataDir / "settings.json") << R"({"serviceTimeoutSeconds": 2})";
    }
    ~OwnService() {
        Proxy.reset();
        Service.Stop();
    }
    std::vector<std::string> Args(std::vector<std::string> more = {}) const {
        more.insert(more.end(), {"--service", Proxy->Origin()});
        return more;
    }

    service::GameService::Options options;
    service::GameService Service;
    std::unique_ptr<e2e::LossyProxy> Proxy;
};

// The player's account as the service holds it: balance in cents, levels, withdrawals.
struct Account {
    long long Balance = -1, Levels = -1, Withdrawals = -1, Paid = -1;
};
inline Account AccountOf(const fs::path& dataDir) {
    withdrawal::ServiceDb db(dataDir);
    return {db.Number("SELECT balance FROM players"), db.Number("SELECT levels FROM players"),
            db.Number("SELECT count(*) FROM withdrawals"),
            db.Number("SELECT coalesce(sum(amount), 0) FROM withdrawals")};
}

// The device and install codes the desktop host keeps beside the record.
inline std::vector<std::string> HostCodes(const fs::path& dataDir) {
    auto codes = nlohmann::json::parse(withdrawal::ReadAll(dataDir / "host.json"), nullptr, false);
    if (!codes.is_object()) return {};
    return {codes.value("DeviceCode", ""), codes.value("InstallCode", "")};
}

}  // namespace money
