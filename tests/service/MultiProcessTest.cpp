// Three service processes on one PostgreSQL database, eight clients spread over them, the game's
// mix of requests: nothing answered is lost, no credit counted twice, no withdrawal paid twice,
// the day's offers stay within their ration; the same with one process killed and restarted.
#include "tests/service/MixedTraffic.h"
#include "tests/service/PgScratch.h"
#include "tests/service/ServiceFixture.h"
#include "tests/service/ServiceProcess.h"

#include <cstdio>
#include <fstream>
#include <map>

namespace servicetest {
namespace {

struct StoredBooks {
    int64_t Triples = 0, Levels = 0, Earned = 0, Balance = 0, Withdrawn = 0, Withdrawals = 0, Offers = 0;
};

class MultiProcessTest : public ::testing::Test {
protected:
    static constexpr int Processes = 3, Clients = 8, Players = 12, OffersPerDay = 25;

    void SetUp() override {
        TakePgScratch(_pg);
        if (IsSkipped() || HasFatalFailure()) return;
        _dir = FreshDir("service-multi");
        // Flat amounts, so the books can be checked to the cent: 0.50 a triple, 0.20 a level,
        // 5.00 an offer; no elapsed-time bound (the clients report far faster than play).
        std::ofstream(_dir / "economy.json") << R"({"GoldHalvingBalance": 0, "WithdrawThreshold": 5,
            "TriplesPerSecond": 0, "LevelsPerSecond": 0, "SpecialRewardsPerDay": 25})";
        const char* text = std::getenv("SHELFMATCH_MULTIPROCESS_SECONDS");
        _seconds = text && std::atof(text) > 0 ? std::atof(text) : 8.0;
    }
    void TearDown() override {
        _processes.clear();
        _pg.reset();
        std::filesystem::remove_all(_dir);
    }

    std::vector<std::string> Arguments() const {
        return {"--db", _pg->Uri(), "--threads", "4", "--economy", (_dir / "economy.json").string()};
    }
    std::vector<int> StartAll() {
        std::vector<int> ports;
        for (int i = 0; i < Processes; ++i) {
            _processes.push_back(std::make_unique<ServiceProcess>());
            EXPECT_TRUE(_processes.back()->Start(0, Arguments()));
            ports.push_back(_processes.back()->Port());
        }
        return ports;
    }

    std::map<std::string, StoredBooks> Stored() {
        std::map<std::string, StoredBooks> books;
        PGconn* conn = PQconnectdb(_pg->Uri().c_str());
        EXPECT_EQ(PQstatus(conn), CONNECTION_OK) << PQerrorMessage(conn);
        PGresult* rows =
            PQexec(conn, "SELECT p.uuid, p.triples, p.levels, p.earned, p.balance,"
                         " (SELECT coalesce(sum(amount), 0) FROM withdrawals w WHERE w.player_id = p.id),"
                         " (SELECT count(*) FROM withdrawals w WHERE w.player_id = p.id),"
                         " (SELECT coalesce(sum(offers), 0) FROM daily d WHERE d.player_id = p.id)"
                         " FROM players p");
        EXPECT_EQ(PQresultStatus(rows), PGRES_TUPLES_OK) << PQerrorMessage(conn);
        for (int r = 0; r < PQntuples(rows); ++r) {
            auto at = [&](int c) { return std::atoll(PQgetvalue(rows, r, c)); };
            books[PQgetvalue(rows, r, 0)] = {at(1), at(2), at(3), at(4), at(5), at(6), at(7)};
        }
        PQclear(rows);
        PQfinish(conn);
        return books;
    }

    // Whatever was answered is stored, and at most what was also sent without an answer besides.
    void CheckBooks(const MixedTraffic& traffic, const TrafficResult& result) {
        EXPECT_EQ(result.Errors, 0) << (result.ErrorSamples.empty() ? "" : result.ErrorSamples.front());
        auto stored = Stored();
        int64_t sentTriples = 0, storedTriples = 0, withdrawals = 0;
        for (size_t p = 0; p < traffic.Uuids().size(); ++p) {
            SCOPED_TRACE("player " + std::to_string(p));
            const Ledger& sent = result.Players[p];
            const StoredBooks& db = stored[traffic.Uuids()[p]];
            auto within = [](int64_t value, int64_t answered, int64_t maybe) {
                return answered <= value && value <= answered + maybe;
            };
            EXPECT_TRUE(within(db.Triples, sent.Triples, sent.MaybeTriples))
                << db.Triples << " vs " << sent.Triples;
            EXPECT_TRUE(within(db.Levels, sent.Levels, sent.MaybeLevels))
                << db.Levels << " vs " << sent.Levels;
            EXPECT_TRUE(within(db.Offers, sent.Offers, sent.MaybeOffers))
                << db.Offers << " vs " << sent.Offers;
            EXPECT_LE(db.Offers, OffersPerDay * 2);  // a day may turn during the run, never more
            EXPECT_TRUE(within(db.Withdrawals, sent.Withdrawals, sent.MaybeWithdrawals))
                << db.Withdrawals << " vs " << sent.Withdrawals;
            int64_t claimed = db.Earned - 50 * db.Triples - 20 * db.Levels;
            EXPECT_TRUE(within(claimed, sent.ClaimedCents, 500 * sent.MaybeClaims)) << claimed;
            EXPECT_EQ(claimed % 500, 0);
            // Every cent earned is either still held or was paid out once.
            EXPECT_EQ(db.Earned, db.Balance + db.Withdrawn);
            sentTriples += sent.Triples;
            storedTriples += db.Triples;
            withdrawals += db.Withdrawals;
        }
        if (result.NoAnswer == 0) {
            EXPECT_EQ(storedTriples, sentTriples);
        }
        std::printf("%lld requests answered in %.1f s, %lld without an answer, %lld withdrawals\n",
                    static_cast<long long>(result.Requests), result.Seconds,
                    static_cast<long long>(result.NoAnswer), static_cast<long long>(withdrawals));
        EXPECT_GT(withdrawals, 0);  // the run did pay out, so paying twice had its chance
        EXPECT_GT(result.Requests, 1000);
    }

    std::unique_ptr<PgScratch> _pg;
    std::filesystem::path _dir;
    double _seconds = 8;
    std::vector<std::unique_ptr<ServiceProcess>> _processes;
};

TEST_F(MultiProcessTest, ThreeProcessesOnOneDatabaseLoseNothing) {
    MixedTraffic traffic(StartAll());
    ASSERT_TRUE(traffic.RegisterPlayers(Players));
    TrafficResult result = traffic.Run(Clients, _seconds);
    EXPECT_EQ(result.NoAnswer, 0);
    CheckBooks(traffic, result);
    for (auto& process : _processes) {
        process->Signal(SIGTERM);
        EXPECT_EQ(process->Wait(), 0);
    }
}

TEST_F(MultiProcessTest, AProcessKilledInTheMiddleLosesNothingItAnswered) {
    std::vector<int> ports = StartAll();
    MixedTraffic traffic(ports);
    ASSERT_TRUE(traffic.RegisterPlayers(Players));
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(_seconds / 2));
        _processes[1]->Signal(SIGKILL);
        EXPECT_EQ(_processes[1]->Wait(), 128 + SIGKILL);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Started again on its port: its clients find it where it was.
        EXPECT_TRUE(_processes[1]->Start(ports[1], Arguments()));
    });
    TrafficResult result = traffic.Run(Clients, _seconds);
    killer.join();
    CheckBooks(traffic, result);
}

}  // namespace
}  // namespace servicetest
