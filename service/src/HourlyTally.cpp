/*
 * Sums game figures by hour in memory and adds them to the database's hourly table in batches. Add
 * and Flush share the pending map under a mutex; figures that cannot be written go back into it
 * for the next Flush.
 */
#include "service/src/HourlyTally.h"

#include <cstdio>
#include <random>

namespace service {

HourlyTally::HourlyTally() {
    std::random_device device;
    char text[24];
    // Sixteen hex digits name this object's rows, so processes sharing a database add to separate
    // ones.
    std::snprintf(text, sizeof text, "%08x%08x", device(), device());
    _source = text;
}

void HourlyTally::Add(int64_t now, int64_t triples, int64_t levels, int64_t cents) {
    if (triples == 0 && levels == 0 && cents == 0) return;
    std::lock_guard<std::mutex> lock(_mutex);
    // Second 7250 falls in hour 2; a negative time counts as hour 0.
    Counts& hour = _pending[now >= 0 ? now / 3600 : 0];
    hour.Triples += triples;
    hour.Levels += levels;
    hour.Gold += cents;
}

void HourlyTally::Flush(PlayerStore& store) {
    std::map<int64_t, Counts> taken;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Swapping keeps the lock short, so Add never waits for the database.
        taken.swap(_pending);
    }
    if (taken.empty()) return;
    try {
        store.Transaction([&](StoreSession& s) {
            for (const auto& [hour, counts] : taken)
                s.Sql().Exec(
                    "INSERT INTO hourly (hour, source, triples, levels, gold) VALUES ($1, $2, $3, $4, $5)"
                    " ON CONFLICT (hour, source) DO UPDATE SET triples = hourly.triples + $3,"
                    " levels = hourly.levels + $4, gold = hourly.gold + $5",
                    {hour, _source, counts.Triples, counts.Levels, counts.Gold});
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "shelfmatch-service: the figures by hour were not written (kept for later): %s\n",
                     e.what());
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& [hour, counts] : taken) {
            // Added, not assigned: Add may have begun the same hour again meanwhile.
            Counts& kept = _pending[hour];
            kept.Triples += counts.Triples;
            kept.Levels += counts.Levels;
            kept.Gold += counts.Gold;
        }
    }
}

}  // namespace service
