// Feeds arbitrary bytes to the stored-record reader.
#include "engine/log/Log.h"
#include "game/player/UserData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::Log::Channel, std::string_view) {});
        return true;
    }();
    (void)quiet;

    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto record = UserData::FromText(text);
    if (!record) return 0;
    // Whatever was stored, the game only ever works with what it can lay out.
    if (record->Level < 1 || record->Level > 3 || record->HeZiCount < 7 || record->HeZiCount > 8 ||
        record->LastReportRemoveTimes > record->TotalRemoveTimes)
        std::abort();
    auto again = UserData::FromText(record->ToText());
    if (!again || !(*again == *record)) std::abort();  // the game must read its own writing back unchanged
    return 0;
}
