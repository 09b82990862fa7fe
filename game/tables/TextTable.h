// The text table: every text the screens show, in sixteen languages, read from the "text"
// entry of the packed tables resource. Texts are found by id with a linear scan.
#pragma once

#include "game/tables/TableBase.h"
#include "game/tables/TextInfo.h"

#include <string>
#include <string_view>
#include <vector>

class TextTable : public TableBase {
public:
    std::vector<TextInfo> list;  // rows in resource order

    // The text of the first row whose Index is `id`, in the current language; the decimal
    // digits of `id` when no row has it (so a missing text shows its number).
    std::string GetTextById(int id) const;

    // The first row with Index `id`, or nullptr.
    const TextInfo* Find(int id) const;

    // Reads the JSON text of the "text" entry: {"list": [{"Index": n, "zh": "...", ...}]}.
    // Unknown keys are ignored, missing or null ones keep their defaults.
    // Throws std::runtime_error naming what is wrong (not JSON, a key of the wrong type).
    static TextTable Parse(std::string_view json);
};
