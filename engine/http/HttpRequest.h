// One HTTP exchange as the game asks for it: verb, URL, headers in sending order, raw body.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string Method = "POST";  // any verb; a HEAD never carries the body
    std::string Url;
    std::vector<std::pair<std::string, std::string>> Headers;  // sent in this order
    std::string Body;                                          // raw bytes; empty = no body
    double TimeoutSeconds = 10.0;                              // whole exchange, connect to last byte
    // An answer body longer than this fails the exchange, and is never held whole: the transfer
    // stops as soon as the announced length or the bytes received pass it.
    std::size_t MaxResponseBytes = DefaultMaxResponseBytes;

    static constexpr std::size_t DefaultMaxResponseBytes = 1024 * 1024;  // bytes = 1 MiB
};

}  // namespace engine
