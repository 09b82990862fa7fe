// A recorded session is a file anyone can hand to --replay: any text must either be refused with
// a message or read into a log that writes back and reads again to the same log.
#include "platform/desktop/replay/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::ReplayLog log;
    std::string error;
    if (!platform::ReplayFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size), log,
                                     error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    platform::ReplayLog again;
    if (!platform::ReplayFile::Parse(platform::ReplayFile::Write(log), again, error)) std::abort();
    if (!(again.Header == log.Header) || again.Events != log.Events || again.FrameCount != log.FrameCount)
        std::abort();
    return 0;
}
