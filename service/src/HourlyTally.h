// The day's figures by hour that no table records as they happen (triples, levels and gold
// credited), counted in memory by each service process and written to the database now and then,
// under the process's own key: no report of any player waits for another to count an hour.
#pragma once

#include "service/src/PlayerStore.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace service {

class HourlyTally {
public:
    HourlyTally();

    void Add(int64_t now, int64_t triples, int64_t levels, int64_t cents);
    // Writes what was counted since the last flush (added to what the database holds for this
    // process and hour). What cannot be written is kept for the next flush.
    void Flush(PlayerStore& store);

private:
    struct Counts {
        int64_t Triples = 0, Levels = 0, Gold = 0;
    };
    std::mutex _mutex;
    std::map<int64_t, Counts> _pending;  // by hour (seconds since 1970 / 3600)
    std::string _source;                 // this process's key
};

}  // namespace service
