// One HTTP exchange as the game asks for it: verb, URL, headers in sending order, raw body.
#pragma once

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
};

}  // namespace engine
