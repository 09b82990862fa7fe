// The native host as the game's bridge sees it: static methods of a host class, called by name
// with string arguments. The desktop host implements it in-process; a phone build puts its
// JNI bridge behind the same call.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class IHost {
public:
    virtual ~IHost() = default;

    // Calls the static method `method` of the host class `hostClass`. The result comes back as
    // text: "" for methods that return nothing, "true" / "false" for flags. Throws
    // HostCallError when the class or the method does not exist or the call fails.
    virtual std::string CallStatic(std::string_view hostClass, std::string_view method,
                                   const std::vector<std::string>& args) = 0;
};

// A host call that did not reach its method or failed inside the host.
class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
