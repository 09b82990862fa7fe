/*
 * Decodes the three level strings and deals cells from them. Split and ParseInt turn text into
 * numbers, DecodePairs adds the rules for paired items, and Types, Groups and Layers add their
 * range checks. GetCellData joins the three results into one entry per layer and group, or throws
 * LevelFormatError instead of returning a partial deal. CheckRows runs that same deal on each row
 * and then looks for clashes between rows.
 */
#include "game/rules/LevelInfo.h"

#include "game/rules/ListUtil.h"
#include "game/rules/PuzzleRules.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

namespace {

[[noreturn]] void Fail(std::string_view field, const std::string& text, const std::string& why) {
    throw LevelFormatError(std::string(field) + " \"" + text + "\": " + why);
}

// Keeps empty parts, so "1||2" gives three parts and empty text gives one; the decoders rely on
// this to report empty items. The parts are views into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A decimal 32-bit integer: optional surrounding white space, optional sign, digits only.
bool ParseInt(std::string_view text, std::int32_t& value) {
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Runs after one sign has been removed, so a lone sign, a second sign and inner spaces are all
    // refused here. The output value is written only on success.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    std::int64_t magnitude = 0;
    for (char c : text) {
        magnitude = magnitude * 10 + (c - '0');
        // The limit is one above the largest 32-bit integer so that -2147483648 still passes; a
        // positive 2147483648 is refused below. Testing after each digit keeps the 64-bit sum from
        // overflowing, however long the text is.
        if (magnitude > 2147483648LL) return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > 2147483647LL) return false;
    value = static_cast<std::int32_t>(signedValue);
    return true;
}

// "k_v|k_v": pairs in item order. Anything after a second underscore of an item is ignored.
std::vector<std::pair<std::int32_t, std::int32_t>> DecodePairs(std::string_view field,
                                                               const std::string& text) {
    if (text.empty()) Fail(field, text, "is empty");
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::string_view item : Split(text, '|')) {
        const std::string itemText(item);
        if (item.empty()) Fail(field, text, "has an empty item");
        const auto parts = Split(item, '_');
        if (parts.size() < 2) Fail(field, text, "item \"" + itemText + "\" has no underscore");
        std::int32_t key = 0;
        std::int32_t value = 0;
        if (!ParseInt(parts[0], key))
            Fail(field, text, "item \"" + itemText + "\" does not start with a number");
        if (!ParseInt(parts[1], value))
            Fail(field, text, "item \"" + itemText + "\" has no number after '_'");
        // Compares parsed numbers, not text, so "01_2|1_3" repeats key 1. Callers may therefore
        // treat the keys as unique.
        for (const auto& [seen, unused] : pairs)
            if (seen == key) Fail(field, text, "item \"" + itemText + "\" repeats " + std::to_string(key));
        pairs.emplace_back(key, value);
    }
    return pairs;
}

}  // namespace

std::vector<std::pair<std::int32_t, std::int32_t>> LevelInfo::Types() const {
    auto pairs = DecodePairs("type", type);
    for (const auto& [index, count] : pairs)
        if (index < 1 || index > PuzzleRules::CellTypeCount)
            Fail("type", type,
                 "type index " + std::to_string(index) + " is outside 1.." +
                     std::to_string(PuzzleRules::CellTypeCount));
    return pairs;
}

std::vector<std::pair<std::int32_t, std::int32_t>> LevelInfo::Groups() const {
    auto pairs = DecodePairs("group", group);
    for (const auto& [number, count] : pairs)
        if (number < 1) Fail("group", group, "group number " + std::to_string(number) + " is below 1");
    return pairs;
}

std::vector<std::int32_t> LevelInfo::Layers(std::int32_t layerCount) const {
    if (layer.empty()) Fail("layer", layer, "is empty");
    std::vector<std::int32_t> layers;
    for (std::string_view item : Split(layer, '|')) {
        const std::string itemText(item);
        std::int32_t k = 0;
        if (item.empty()) Fail("layer", layer, "has an empty item");
        if (!ParseInt(item, k)) Fail("layer", layer, "item \"" + itemText + "\" is not a number");
        if (k < 1 || k > layerCount)
            Fail("layer", layer,
                 "layer " + std::to_string(k) + " is outside 1.." + std::to_string(layerCount) +
                     " (the board's layer count)");
        // Turns counting from the bottom into counting from the top: with 8 layers, item 3 becomes
        // board layer 5. The range check above keeps the result within 0..layerCount - 1.
        const std::int32_t boardLayer = layerCount - k;
        if (std::find(layers.begin(), layers.end(), boardLayer) != layers.end())
            Fail("layer", layer, "layer " + std::to_string(k) + " occurs twice");
        // Inserting at the front reverses the order, so "3|4|5" on 8 layers gives 3, 4, 5, and an
        // ascending string is dealt from the top layer down.
        layers.insert(layers.begin(), boardLayer);
    }
    return layers;
}

// Must agree with PuzzleRules::GetGroupIndexs, which fills three positions for a count of exactly
// 3 and two for any other count. For "1_3|2_2" on three layers that is (3 + 2) x 3 = 15 cells.
std::int32_t LevelInfo::PlacedCellCount(std::int32_t layerCount) const {
    std::int64_t perLayer = 0;
    for (const auto& [number, count] : Groups())
        perLayer += count == 3 ? 3 : 2;
    return static_cast<std::int32_t>(perLayer * static_cast<std::int64_t>(Layers(layerCount).size()));
}

std::vector<LevelCellEntry> LevelInfo::GetCellData(std::int32_t layerCount, PuzzleRandom& random) const {
    std::vector<std::int32_t> pool;
    for (const auto& [index, count] : Types())
        for (std::int32_t i = 0; i < count; ++i)
            pool.push_back(index);
    // The shuffle draws from the random source before the groups choose their positions. Changing
    // this order, or the loop order below, would deal a different board from the same seed.
    random.Shuffle(pool);

    const auto layers = Layers(layerCount);
    const auto groups = Groups();
    const std::int32_t needed = PlacedCellCount(layerCount);
    // This check is what keeps pool[cursor + j] in range below. A larger pool is accepted, and its
    // surplus cells, the tail of the shuffled list, are not placed.
    if (static_cast<std::int32_t>(pool.size()) < needed)
        throw LevelFormatError("type \"" + type + "\" deals " + std::to_string(pool.size()) +
                               " cells but layer \"" + layer + "\" x group \"" + group + "\" places " +
                               std::to_string(needed));

    std::vector<LevelCellEntry> result;
    result.reserve(layers.size() * groups.size());
    std::size_t cursor = 0;
    for (std::int32_t boardLayer : layers) {
        for (const auto& [number, count] : groups) {
            LevelCellEntry entry{boardLayer, number, {}};
            const auto positions = PuzzleRules::GetGroupIndexs(boardLayer, number, count, random);
            for (std::size_t j = 0; j < positions.size(); ++j)
                entry.Cells.emplace_back(positions[j], pool[cursor + j]);
            // The cursor marks the next undealt cell of the pool. It advances by the positions
            // actually filled, so no pool cell is dealt twice.
            cursor += positions.size();
            result.push_back(std::move(entry));
        }
    }
    return result;
}

void LevelInfo::CheckRows(const std::vector<LevelInfo>& rows, std::int32_t layerCount,
                          std::int32_t groupCount) {
    std::set<std::pair<std::int32_t, std::int32_t>> filled;  // (board layer, group number)
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::string where = "level row " + std::to_string(r + 1) + " (layer \"" + rows[r].layer +
                                  "\", type \"" + rows[r].type + "\", group \"" + rows[r].group + "\"): ";
        try {
            // A source of its own: checking the table must not move the game's random sequence.
            PuzzleRandom scratch;
            // The entries are discarded; the call is made for the exceptions it throws on
            // malformed strings or a pool that is too small.
            rows[r].GetCellData(layerCount, scratch);
            const auto groups = rows[r].Groups();
            for (const auto& [number, count] : groups)
                if (groupCount >= 0 && number > groupCount)
                    throw LevelFormatError("group " + std::to_string(number) + " is beyond the shelf's " +
                                           std::to_string(groupCount) + " groups");
            // The set outlives the single row, so it remembers what earlier rows filled. Within
            // one row Layers and Groups already refuse repeats, so a failed insertion here points
            // to an earlier row.
            for (std::int32_t boardLayer : rows[r].Layers(layerCount))
                for (const auto& [number, count] : groups)
                    if (!filled.emplace(boardLayer, number).second)
                        throw LevelFormatError("group " + std::to_string(number) + " in board layer " +
                                               std::to_string(boardLayer) +
                                               " is filled by an earlier row too");
        } catch (const LevelFormatError& e) {
            // Rethrown as the same type with the row's number and strings in front, so callers
            // still need to catch only LevelFormatError.
            throw LevelFormatError(where + e.what());
        }
    }
}
