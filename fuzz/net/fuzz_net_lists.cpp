// Feeds arbitrary bytes to the ranking and marquee answers (the first byte picks which) and
// checks the rows the game builds from them and the winners store's bounds.
#include "engine/log/Log.h"
#include "game/net/InfoBase.h"
#include "game/net/PMDInfo.h"
#include "game/net/RankingS2C.h"
#include "game/player/UserManager.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Ranking(std::string_view text) {
    auto answer = InfoBase::Parse<RankingS2C>(text, "fuzz");
    if (!answer) return;
    answer->Init();
    // Without bizResp there is nothing to build rows from, so a list that exists anyway is a
    // failure.
    if (!answer->bizResp) {
        if (answer->list) std::abort();
        return;
    }
    if (!answer->list || answer->list->size() > answer->bizResp->size()) std::abort();
    const auto& names = UserManager::Instance().UserData->RankingNames;
    if (names.size() < answer->bizResp->size()) std::abort();  // a name for every position
    // Starting at -1 lets rank 0 come first. Ranks must then rise strictly, and since the
    // comparison stands first in the condition, a negative or repeated rank aborts before it is
    // used as an index.
    int32_t lastRank = -1;
    for (const auto& row : *answer->list) {
        if (row.Rank <= lastRank || row.Player != "Player_" + names[static_cast<std::size_t>(row.Rank)])
            std::abort();
        lastRank = row.Rank;
    }
}

void Marquee(std::string_view text, int index) {
    auto answer = InfoBase::Parse<PMDS2C>(text, "fuzz");
    if (!answer || !answer->IsSuccess()) return;
    answer->Init();
    if (!answer->list) return;
    // The index is shared state that outlives a run, so it is set anew before the lines go in; it
    // may lie well past the number of lines.
    PMDInfo::Index() = index;
    PMDInfo::AddLines(*answer->list);
    if (PMDInfo::PMD2CDatas().size() > PMDInfo::MaxLines || PMDInfo::Index() < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::Log::Channel, std::string_view) {});
        // Ranking and the name clean-up below dereference UserData unchecked, so the record has to
        // exist before the first input is handled.
        UserManager::Instance().UserData.emplace();
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    auto& names = UserManager::Instance().UserData->RankingNames;
    // The record lives for the whole process and its names carry over between inputs. They are
    // dropped before an answer is read, never between its Init and the checks.
    if (names.size() > 4096) names.clear();
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The lowest bit picks the reader and the other seven give the marquee index, 0 to 127: byte
    // 10 runs Marquee with index 5, byte 11 runs Ranking.
    if (data[0] & 1)
        Ranking(text);
    else
        Marquee(text, data[0] >> 1);
    return 0;
}
