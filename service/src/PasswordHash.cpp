/*
 * Hashes passwords with OpenSSL's scrypt and makes the random and digest strings that sessions
 * use. Make writes the settings, the salt and the hash into one text, and Check reads them back
 * from it, so stored hashes keep working when the constants for new ones change. Failures of the
 * library throw where a value must be produced, while Check answers a malformed or refused hash
 * with false.
 */
#include "service/src/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace service {
namespace {

// 2^15 blocks of 8 x 128 bytes: 32 MiB and a few tens of milliseconds per check, the usual
// interactive choice.
constexpr uint64_t CostLog = 15, BlockSize = 8, Parallel = 1;
constexpr size_t SaltBytes = 16, HashBytes = 32;
// scrypt needs about 128 x 2^CostLog x BlockSize bytes, now 32 MiB. A CostLog of 16 would need
// slightly more than this limit, and Make would throw until it is raised too.
constexpr uint64_t MaxMemory = 64ull * 1024 * 1024;

std::string Base64(const unsigned char* data, size_t size) {
    // Four characters for every three bytes begun, and one for the zero that EVP_EncodeBlock
    // writes at the end: 16 bytes take 24 + 1. The count returned leaves out that zero, so the
    // resize drops it.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(size));
    out.resize(size_t(written));
    return out;
}

bool FromBase64(std::string_view text, std::vector<unsigned char>& out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    out.assign(text.size() / 4 * 3, 0);
    int written =
        EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (written < 0) return false;
    // EVP_DecodeBlock counts the padding as zero bytes. 44 characters ending in one = decode to 33
    // bytes, of which 32 are real; left in, the extra byte would spoil the comparison.
    size_t padding = (text.back() == '=') + (text.size() > 1 && text[text.size() - 2] == '=');
    out.resize(size_t(written) - padding);
    return true;
}

// False also when the settings need more than MaxMemory, so the limit holds for stored hashes as
// well as new ones.
bool Derive(std::string_view password, const std::vector<unsigned char>& salt, uint64_t costLog, uint64_t r,
            uint64_t p, unsigned char* out, size_t outSize) {
    return EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), uint64_t(1) << costLog,
                          r, p, MaxMemory, out, outSize) == 1;
}

// Empty parts are kept, so five separators make six parts whatever lies between them. The parts
// are views into text and last only as long as it does.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out.push_back(Digits[data[i] >> 4]);
        out.push_back(Digits[data[i] & 15]);
    }
    return out;
}

bool Number(std::string_view text, uint64_t low, uint64_t high, uint64_t& out) {
    // Six digits at most, so the sum below cannot overflow. Signs and spaces are refused as well.
    if (text.empty() || text.size() > 6) return false;
    out = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        out = out * 10 + uint64_t(ch - '0');
    }
    return out >= low && out <= high;
}

}  // namespace

std::string PasswordHash::Make(std::string_view password) {
    std::vector<unsigned char> salt(SaltBytes);
    unsigned char hash[HashBytes];
    // A new salt each time, so the same password gives a different text on every call and two
    // hashes cannot be compared directly.
    if (RAND_bytes(salt.data(), int(salt.size())) != 1 ||
        !Derive(password, salt, CostLog, BlockSize, Parallel, hash, sizeof hash))
        throw std::runtime_error("scrypt failed");
    return "scrypt$" + std::to_string(CostLog) + "$" + std::to_string(BlockSize) + "$" +
           std::to_string(Parallel) + "$" + Base64(salt.data(), salt.size()) + "$" +
           Base64(hash, sizeof hash);
}

bool PasswordHash::Check(std::string_view password, std::string_view stored) {
    auto parts = Split(stored, '$');
    uint64_t costLog = 0, r = 0, p = 0;
    std::vector<unsigned char> salt, hash;
    // The text is checked in full before any hashing. The ranges bound the work a stored hash can
    // ask for, and the hash's own length decides how many bytes are derived.
    if (parts.size() != 6 || parts[0] != "scrypt" || !Number(parts[1], 10, 20, costLog) ||
        !Number(parts[2], 1, 32, r) || !Number(parts[3], 1, 16, p) || !FromBase64(parts[4], salt) ||
        !FromBase64(parts[5], hash) || hash.size() < HashBytes || hash.size() > 64)
        return false;
    std::vector<unsigned char> derived(hash.size());
    if (!Derive(password, salt, costLog, r, p, derived.data(), derived.size())) return false;
    // Takes the same time wherever the first difference lies, which an ordinary comparison does
    // not.
    return CRYPTO_memcmp(derived.data(), hash.data(), hash.size()) == 0;
}

// Gives two characters per byte, so 32 bytes make 64. It throws when the generator fails, so no
// caller goes on with a predictable value.
std::string PasswordHash::RandomHex(size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    if (RAND_bytes(raw.data(), int(raw.size())) != 1) throw std::runtime_error("no random bytes");
    return Hex(raw.data(), raw.size());
}

// Has no salt, unlike Make: the same text gives the same 64 characters, which lets a token's
// digest serve as a lookup key.
std::string PasswordHash::Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("sha256 failed");
    return Hex(digest, size);
}

bool PasswordHash::SameText(std::string_view a, std::string_view b) {
    // The sizes are compared first because CRYPTO_memcmp reads that many bytes from both; only the
    // length can show in the timing.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace service
