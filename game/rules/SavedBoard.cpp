/*
 * Turns the board list into JSON text and back. Write prints each cell straight into a string
 * without checking anything; Read is the strict side: it limits nesting, parses without
 * exceptions, fills one SavedCell per array element through ReadInt, ReadBool and ReadObject, and
 * then lets CheckFits judge the whole board against the caller's limits. A broken rule ends in a
 * SavedBoardError, so a caller gets either a complete list that fits or none. No state is kept
 * between calls.
 */
#include "game/rules/SavedBoard.h"

#include "engine/text/JsonDepth.h"
#include "game/rules/PuzzleRules.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>
#include <set>

namespace {

using Json = nlohmann::json;

// Being noreturn, it lets checks be written as plain guards: the code after a check may rely on
// it, as CheckFits does when it dereferences GroupInfo right after testing it. Cells are counted
// from 0 in the message.
[[noreturn]] void Fail(std::size_t cell, const std::string& why) {
    throw SavedBoardError("saved board cell " + std::to_string(cell) + ": " + why);
}

// Leaves the field alone when the member is missing or null, which is how a new cell's defaults
// survive. The prefix only makes the message name a nested member in full, such as
// GroupInfo.Index.
template <class Int>
void ReadInt(const Json& object, const char* key, Int& field, std::size_t cell,
             const std::string& prefix = "") {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    const std::string name = prefix + key;
    // The library also counts unsigned values as integers, so this test has to come first.
    // Comparing in 64 bits before the cast stops a silent wrap: 3000000000 for a 32-bit field
    // exceeds 2147483647 and fails instead of turning negative.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
            Fail(cell, name + " is out of range");
        field = static_cast<Int>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        if (v < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
            v > static_cast<std::int64_t>(std::numeric_limits<Int>::max()))
            Fail(cell, name + " is out of range");
        field = static_cast<Int>(v);
    } else {
        // Fractions land here as well as strings and booleans: 3.0 is parsed as a floating-point
        // number and is refused.
        Fail(cell, name + " is not a whole number");
    }
}

void ReadBool(const Json& object, const char* key, bool& field, std::size_t cell,
              const std::string& prefix = "") {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return;
    if (!it->is_boolean()) Fail(cell, prefix + key + " is not true/false");
    field = it->get<bool>();
}

// The object under `key`, or nullptr when missing or null.
const Json* ReadObject(const Json& object, const char* key, std::size_t cell) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    if (!it->is_object()) Fail(cell, std::string(key) + " is not an object");
    return &*it;
}

// Goes through the cells in list order and throws at the first broken rule. Defaults are judged
// like stored values: a cell without CellId keeps 0 and fails, while one with only CellId 5 and an
// empty GroupInfo object passes when the shelf has at least one group.
void CheckFits(const std::vector<SavedCell>& cells, const SavedBoard::Limits& limits) {
    std::set<std::int32_t> heZi;
    std::set<std::int32_t> zhuoZi;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const SavedCell& c = cells[i];
        if (c.CellId < 1 || c.CellId > PuzzleRules::CellTypeCount)
            Fail(i, "CellId " + std::to_string(c.CellId) + " is not a goods kind");
        if (c.GroupIndex < 0 || c.GroupIndex > 2)
            Fail(i, "GroupIndex " + std::to_string(c.GroupIndex) + " is not 0..2");
        if (c.Layer < 0) Fail(i, "Layer " + std::to_string(c.Layer) + " is negative");
        if (!c.GroupInfo) Fail(i, "GroupInfo is missing");
        if (c.GroupInfo->Index < 0 || c.GroupInfo->Index >= limits.GroupCount)
            Fail(i, "GroupInfo.Index " + std::to_string(c.GroupInfo->Index) +
                        " is not a group of the shelf (" + std::to_string(limits.GroupCount) + " groups)");
        if ((c.HeZiInfo || c.ZhuoZiInfo) && !c.IsActive) Fail(i, "a gone cell holds a slot");
        if (c.HeZiInfo && c.ZhuoZiInfo) Fail(i, "in a box slot and a table slot at once");
        if (c.HeZiInfo) {
            if (c.HeZiInfo->Index < 0 || c.HeZiInfo->Index >= limits.HeZiSlots)
                Fail(i, "HeZiInfo.Index " + std::to_string(c.HeZiInfo->Index) + " is not a box slot");
            if (!heZi.insert(c.HeZiInfo->Index).second)
                Fail(i, "box slot " + std::to_string(c.HeZiInfo->Index) + " is held twice");
        }
        if (c.ZhuoZiInfo) {
            if (c.ZhuoZiInfo->Index < 0 || c.ZhuoZiInfo->Index >= limits.ZhuoZiSlots)
                Fail(i, "ZhuoZiInfo.Index " + std::to_string(c.ZhuoZiInfo->Index) + " is not a table slot");
            if (!zhuoZi.insert(c.ZhuoZiInfo->Index).second)
                Fail(i, "table slot " + std::to_string(c.ZhuoZiInfo->Index) + " is held twice");
        }
    }
    // The box and the table always fill their slots from the left; a board with a gap was not
    // written by the game.
    if (!heZi.empty() && *heZi.rbegin() != static_cast<std::int32_t>(heZi.size()) - 1)
        throw SavedBoardError("saved board: the box cells leave a gap");
    // The numbers in each set are distinct and not negative, so the highest equals the size less
    // one exactly when none is skipped: slots 0, 1, 3 give 3 against 2 and fail, while 0, 1, 2
    // pass.
    if (!zhuoZi.empty() && *zhuoZi.rbegin() != static_cast<std::int32_t>(zhuoZi.size()) - 1)
        throw SavedBoardError("saved board: the table cells leave a gap");
}

}  // namespace

std::string SavedBoard::Write(const std::vector<SavedCell>& cells) {
    // Written by hand: the board is saved on every landing, and it holds only numbers and
    // true/false, so a JSON tree would cost far more than the text itself.
    auto b = [](bool v) { return v ? "true" : "false"; };
    std::string out;
    // A rough size per cell to spare regrowth; the string still grows if the cells take more. The
    // 2 is for the brackets.
    out.reserve(cells.size() * 220 + 2);
    out += '[';
    // Each piece must fit whole, because snprintf returns the full length even when it cuts the
    // text, and append would then read past the buffer. The longest piece, the HeZiInfo object,
    // stays under 200 characters even with the widest numbers.
    char buf[512];
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const SavedCell& c = cells[i];
        int n = std::snprintf(buf, sizeof buf,
                              "%s{\"Index\":%d,\"Layer\":%d,\"CellId\":%d,\"GroupInfo\":", i > 0 ? "," : "",
                              c.Index, c.Layer, c.CellId);
        out.append(buf, static_cast<std::size_t>(n));
        if (c.GroupInfo)
            n = std::snprintf(buf, sizeof buf, "{\"X\":%d,\"Y\":%d,\"Index\":%d}", c.GroupInfo->X,
                              c.GroupInfo->Y, c.GroupInfo->Index);
        else
            n = std::snprintf(buf, sizeof buf, "null");
        out.append(buf, static_cast<std::size_t>(n));
        n = std::snprintf(buf, sizeof buf, ",\"GroupIndex\":%d,\"IsActive\":%s,\"HeZiInfo\":", c.GroupIndex,
                          b(c.IsActive));
        out.append(buf, static_cast<std::size_t>(n));
        if (c.HeZiInfo) {
            const auto& h = *c.HeZiInfo;
            n = std::snprintf(
                buf, sizeof buf,
                "{\"Index\":%d,\"CellTime\":%lld,\"SameCellCount\":%lld,\"IsNull\":%s,\"IsToHeZi\":%s,"
                "\"IsFlying\":%s,\"IsMove\":%s}",
                h.Index, static_cast<long long>(h.CellTime), static_cast<long long>(h.SameCellCount),
                b(h.IsNull), b(h.IsToHeZi), b(h.IsFlying), b(h.IsMove));
        } else {
            n = std::snprintf(buf, sizeof buf, "null");
        }
        out.append(buf, static_cast<std::size_t>(n));
        if (c.ZhuoZiInfo)
            n = std::snprintf(buf, sizeof buf,
                              ",\"ZhuoZiInfo\":{\"Index\":%d,\"IsRemove\":%s},\"IsInZhuoZi\":%s}",
                              c.ZhuoZiInfo->Index, b(c.ZhuoZiInfo->IsRemove), b(c.IsInZhuoZi));
        else
            n = std::snprintf(buf, sizeof buf, ",\"ZhuoZiInfo\":null,\"IsInZhuoZi\":%s}", b(c.IsInZhuoZi));
        out.append(buf, static_cast<std::size_t>(n));
    }
    out += ']';
    return out;
}

std::vector<SavedCell> SavedBoard::Read(std::string_view text, const Limits& limits) {
    // Depth is tested on the raw text, before the parser builds a nested tree from it.
    if (engine::JsonDeeperThan(text))
        throw SavedBoardError(std::string("saved board is ") + engine::TooDeepReason);
    // The last argument turns parse exceptions off; bad text gives a discarded value instead,
    // which the next line turns into the error type callers expect.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) throw SavedBoardError("saved board is not valid JSON");
    if (!doc.is_array()) throw SavedBoardError("saved board is not a JSON array");
    std::vector<SavedCell> cells;
    cells.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const Json& o = doc[i];
        if (!o.is_object()) Fail(i, "is not an object");
        SavedCell c;
        ReadInt(o, "Index", c.Index, i);
        ReadInt(o, "Layer", c.Layer, i);
        ReadInt(o, "CellId", c.CellId, i);
        if (const Json* g = ReadObject(o, "GroupInfo", i)) {
            // Created before its members are read, so an empty object still counts as present,
            // with zeros.
            c.GroupInfo.emplace();
            ReadInt(*g, "X", c.GroupInfo->X, i, "GroupInfo.");
            ReadInt(*g, "Y", c.GroupInfo->Y, i, "GroupInfo.");
            ReadInt(*g, "Index", c.GroupInfo->Index, i, "GroupInfo.");
        }
        ReadInt(o, "GroupIndex", c.GroupIndex, i);
        ReadBool(o, "IsActive", c.IsActive, i);
        if (const Json* h = ReadObject(o, "HeZiInfo", i)) {
            auto& slot = c.HeZiInfo.emplace();
            ReadInt(*h, "Index", slot.Index, i, "HeZiInfo.");
            ReadInt(*h, "CellTime", slot.CellTime, i, "HeZiInfo.");
            ReadInt(*h, "SameCellCount", slot.SameCellCount, i, "HeZiInfo.");
            ReadBool(*h, "IsNull", slot.IsNull, i, "HeZiInfo.");
            ReadBool(*h, "IsToHeZi", slot.IsToHeZi, i, "HeZiInfo.");
            ReadBool(*h, "IsFlying", slot.IsFlying, i, "HeZiInfo.");
            ReadBool(*h, "IsMove", slot.IsMove, i, "HeZiInfo.");
        }
        if (const Json* z = ReadObject(o, "ZhuoZiInfo", i)) {
            auto& slot = c.ZhuoZiInfo.emplace();
            ReadInt(*z, "Index", slot.Index, i, "ZhuoZiInfo.");
            ReadBool(*z, "IsRemove", slot.IsRemove, i, "ZhuoZiInfo.");
        }
        ReadBool(o, "IsInZhuoZi", c.IsInZhuoZi, i);
        cells.push_back(std::move(c));
    }
    // Runs after the loop because doubled slots and gaps show only on the whole board; a wrongly
    // typed member in a late cell is thus reported before a misfit in an early one.
    CheckFits(cells, limits);
    return cells;
}
