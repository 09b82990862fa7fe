// The versioned table layout of the players' database, the same on SQLite and PostgreSQL, and
// the steps that lay out an empty database or bring an older one up to date at start.
#pragma once

#include "service/src/SqlConnection.h"

#include <cstdint>
#include <string>

namespace service {

class StoreLayout {
public:
    static constexpr int64_t Version = 4;  // bumped with every step added below

    struct Meta {
        uint64_t Seed = 0;     // of the made-up figures, fixed when the database was made
        int64_t OpenedAt = 0;  // seconds since 1970
    };

    // Lays out an empty database or upgrades an older layout, in one transaction (an
    // interrupted upgrade leaves the old layout whole), then reads the meta values. A database of
    // a later layout is left untouched: StoreError saying so. `upTo` stops at an earlier layout
    // (for the tests of an upgrade).
    static Meta Prepare(SqlConnection& sql, int64_t now, const std::string& name, int64_t upTo = Version);

private:
    static void Step1(SqlConnection& sql, int64_t now);
    static void Step2(SqlConnection& sql);
    static void Step3(SqlConnection& sql);
    static void Step4(SqlConnection& sql);
};

}  // namespace service
