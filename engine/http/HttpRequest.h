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

    // Why the headers cannot be sent ("" when they can): a header without a name, or with a
    // line break in it, which would let a value write headers of its own.
    std::string HeaderProblem() const {
        for (const auto& [name, value] : Headers)
            if (name.empty() || name.find_first_of("\r\n") != std::string::npos ||
                value.find_first_of("\r\n") != std::string::npos)
                return "header \"" + name + "\" is empty or holds a line break";
        return {};
    }
};

}  // namespace engine
