// Feeds arbitrary bytes to every answer reader; the first byte picks the answer kind.
#include "engine/log/Log.h"
#include "game/net/ClearS2C.h"
#include "game/net/GoldGetS2C.h"
#include "game/net/GoldRewardS2C.h"
#include "game/net/InfoBase.h"
#include "game/net/PassLevelS2C.h"
#include "game/net/RegisterS2C.h"
#include "game/net/RemoveS2C.h"
#include "game/net/SpecialRewardGetS2C.h"
#include "game/net/SpecialRewardS2C.h"
#include "game/player/ConfigS2CData.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A refused text yields no answer and ends the run quietly. For a parsed one, Init runs before the
// outcome is looked at, so it has to cope with answers that report failure or lack fields.
template <class T> void Read(std::string_view text) {
    auto answer = InfoBase::Parse<T>(text, "fuzz");
    if (!answer) return;
    answer->Init();
    // A success is exactly the success code; nothing else may pass for it.
    if (answer->IsSuccess() != (answer->bizCode == RequestCode::SUCCESS)) std::abort();
}

void ReadConfig(std::string_view text) {
    auto object = AnswerReader::ParseObject(text, "fuzz");
    if (!object) return;
    ConfigS2CData config;
    // Nothing here catches exceptions, so a field of the wrong type must be dealt with inside
    // from_json; one that escapes ends the run as a crash.
    from_json(*object, config);
    // With its default strict handling, dump() throws on a string that is not valid UTF-8, so bad
    // bytes kept in the config show up here.
    nlohmann::ordered_json written = config;  // what the host is handed must always be writable
    (void)written.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::Log::Channel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    // Also keeps size - 1 below from wrapping round to a huge length.
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Remainders 0 to 7 pick an answer type and 8 falls to the config: byte 17 gives 8, byte 18
    // gives 0 again. A new case needs a larger divisor.
    switch (data[0] % 9) {
    case 0:
        Read<RegisterS2C>(text);
        break;
    case 1:
        Read<ClearS2C>(text);
        break;
    case 2:
        Read<GoldRewardS2C>(text);
        break;
    case 3:
        Read<PassLevelS2C>(text);
        break;
    case 4:
        Read<RemoveS2C>(text);
        break;
    case 5:
        Read<SpecialRewardS2C>(text);
        break;
    case 6:
        Read<SpecialRewardGetS2C>(text);
        break;
    case 7:
        Read<GoldGetS2C>(text);
        break;
    default:
        ReadConfig(text);
        break;
    }
    return 0;
}
