// Host messages come from outside the game: any text must be dropped or handled without a
// crash, and a country report may only ever set a non-empty country.
// The first byte picks the form: the raw text as the whole message, or the text as the payload
// of a "get_country" envelope (so the payload reader sees arbitrary input too).
#include "engine/log/Log.h"
#include "game/host/HostCallback.h"
#include "game/host/SdkManager.h"
#include "game/player/UserManager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::SetDevEnabled(false);
        engine::Log::SetSink([](engine::Log::Channel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const bool asPayload = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (asPayload) {
        nlohmann::json envelope = {{"title", "get_country"}, {"json", text}};
        text = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }

    auto& users = UserManager::Instance();
    users.CountryCode = "US";
    int runs = 0;
    SdkManager::Instance().OnVideoPlayAction = [&runs](bool) { ++runs; };

    HostCallback receiver;
    receiver.callback(text);

    if (users.CountryCode.empty()) std::abort();  // a report never clears the country
    if (runs > 1) std::abort();                   // the pending action runs at most once
    SdkManager::Instance().OnVideoPlayAction = nullptr;
    return 0;
}
