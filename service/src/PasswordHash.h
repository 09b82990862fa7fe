// Operator passwords kept as scrypt hashes (OpenSSL), each with its own random salt and its cost
// written beside it, so the cost can rise later without making old hashes unreadable. Also the
// random tokens of the console's sessions and forms.
#pragma once

#include <string>
#include <string_view>

namespace service {

class PasswordHash {
public:
    // "scrypt$N$r$p$salt$hash", salt and hash in base64. Throws std::runtime_error when OpenSSL
    // fails (out of memory).
    static std::string Make(std::string_view password);
    // True when `password` is the one `stored` was made from; false for any stored text that is
    // not such a hash. Compares in constant time.
    static bool Check(std::string_view password, std::string_view stored);

    // `bytes` random bytes from OpenSSL's generator, as lower-case hex.
    static std::string RandomHex(size_t bytes);
    // SHA-256 of `text`, as lower-case hex (session tokens are kept only as their hash).
    static std::string Sha256Hex(std::string_view text);
    // Equal texts, compared in time that does not depend on where they differ.
    static bool SameText(std::string_view a, std::string_view b);
};

}  // namespace service
