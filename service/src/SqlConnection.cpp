/*
 * Reads a text cell as a 64-bit integer, with null counting as 0.
 */
#include "service/src/SqlConnection.h"

#include <charconv>

namespace service {

int64_t SqlRows::Int(size_t row, int column) const {
    const auto& cell = Cell(row, column);
    if (!cell) return 0;
    int64_t value = 0;
    auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
    // "12x" parses as 12 but stops early, so the end check refuses it.
    if (error != std::errc() || end != cell->data() + cell->size())
        throw StoreError("the database returned \"" + *cell + "\" where a whole number belongs");
    return value;
}

}  // namespace service
