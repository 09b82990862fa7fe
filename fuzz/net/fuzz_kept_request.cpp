// A request kept in flight as the next start reads it back from the stored settings: any bytes
// give a request that can be sent again, or nothing, never a crash, and the game reads its own
// writing back unchanged.
#include "engine/log/Log.h"
#include "game/net/InFlightRequest.h"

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
    auto kept = InFlightRequest::FromText(text);
    if (!kept) return 0;
    if (kept->RequestId.empty() || kept->Path.empty() || kept->Path.front() != '/' || kept->Coin < 0 ||
        (kept->Paid && !(*kept->Paid >= 0)))
        std::abort();
    auto again = InFlightRequest::FromText(kept->ToText());
    if (!again || again->ToText() != kept->ToText()) std::abort();
    return 0;
}
