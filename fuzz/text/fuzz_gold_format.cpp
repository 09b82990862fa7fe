// Gold amount texts as the service may send them: formatted or given back unchanged, never a
// crash; a formatted amount never holds a plain space.
#include "engine/log/Log.h"
#include "game/ui/CurrencyFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::LogCapture quiet;  // failures log an error line each; keep the output readable
    static const char* cultures[] = {"en-US", "hi-IN", "ar-SA", "ru-RU", "ja-JP", "id-ID", "th-TH", "zh-TH"};
    if (size == 0) return 0;
    const std::string gold(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* culture = cultures[data[0] & 7];
    const std::string shown = CurrencyFormat::Format(gold, culture);
    const bool parsed = CurrencyFormat::ParseAmount(gold).has_value();
    const bool known = CurrencyFormat::FindCulture(culture) != nullptr;
    if (!(parsed && known) && shown != gold) std::abort();
    if (parsed && known && (shown.empty() || shown.find(' ') != std::string::npos)) std::abort();
    quiet.Clear();
    return 0;
}
