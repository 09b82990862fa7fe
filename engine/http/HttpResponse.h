// How one HTTP exchange ended, handed to its completion on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse {
    bool Ok = false;                  // a response arrived and its status is below 400
    long Status = 0;                  // HTTP status, 0 when no response arrived
    std::string Text;                 // the whole body as received (UTF-8 for the game service)
    std::vector<std::uint8_t> Bytes;  // the same body as raw bytes
    std::string Error;                // why it failed (transport text or "HTTP 500"); empty when Ok
};

}  // namespace engine
