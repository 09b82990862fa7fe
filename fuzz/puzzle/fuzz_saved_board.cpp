// The saved board comes back from the stored settings at start-up: any text must either read
// into a board that fits the shelf and slots, or be refused with SavedBoardError.
#include "game/rules/PuzzleRules.h"
#include "game/rules/SavedBoard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SavedBoard::Limits limits{15, 8, 6};
    std::vector<SavedCell> cells;
    try {
        cells = SavedBoard::Read(std::string_view(reinterpret_cast<const char*>(data), size), limits);
    } catch (const SavedBoardError&) {
        return 0;
    }
    std::set<int> box, table;
    for (const auto& c : cells) {
        if (!c.GroupInfo || c.GroupInfo->Index < 0 || c.GroupInfo->Index >= limits.GroupCount) std::abort();
        if (c.CellId < 1 || c.CellId > PuzzleRules::CellTypeCount || c.GroupIndex < 0 || c.GroupIndex > 2)
            std::abort();
        if (c.HeZiInfo && (c.HeZiInfo->Index < 0 || c.HeZiInfo->Index >= limits.HeZiSlots ||
                           !box.insert(c.HeZiInfo->Index).second))
            std::abort();
        if (c.ZhuoZiInfo && (c.ZhuoZiInfo->Index < 0 || c.ZhuoZiInfo->Index >= limits.ZhuoZiSlots ||
                             !table.insert(c.ZhuoZiInfo->Index).second))
            std::abort();
    }
    // What was read writes back and reads again to the same board.
    if (SavedBoard::Read(SavedBoard::Write(cells), limits) != cells) std::abort();
    return 0;
}
