/*
 * Derives password hashes with OpenSSL's PBKDF2 and checks passwords against them. Salt and
 * iteration count travel with the hash, and verifyPassword derives again with those stored values,
 * so a new default count leaves existing hashes valid.
 */
#include "password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace conferencia::server {

namespace {

// The salt's length may change freely, since verification takes it from the stored text.
constexpr int kSaltBytes = 16;
// Stored as 64 hex digits. Changing this makes verifyPassword reject the hashes already stored.
constexpr int kHashBytes = 32;

std::string toHex(const unsigned char *data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

// On false, out may hold the bytes decoded so far. An empty text decodes to no bytes and returns
// true, so the caller checks the length.
bool fromHex(std::string_view hex, std::vector<unsigned char> &out) {
    if (hex.size() % 2 != 0) return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

bool derive(std::string_view password, const std::vector<unsigned char> &salt, int iterations,
            unsigned char (&out)[kHashBytes]) {
    // The length is passed along, so the password needs no terminator and zero bytes in it count.
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes, out) == 1;
}

}  // namespace

PasswordHash hashPassword(std::string_view password, int iterations) {
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), kSaltBytes) != 1) throw std::runtime_error("random generator failed");
    unsigned char hash[kHashBytes];
    if (!derive(password, salt, iterations, hash)) throw std::runtime_error("password hashing failed");
    PasswordHash result{toHex(salt.data(), salt.size()), toHex(hash, kHashBytes), iterations};
    // A plain memset before the return could be optimised away; this call is not.
    OPENSSL_cleanse(hash, sizeof hash);
    return result;
}

bool verifyPassword(std::string_view password, const PasswordHash &stored) {
    std::vector<unsigned char> salt, expected;
    // The length check must precede the comparison, which reads kHashBytes bytes from expected.
    if (stored.iterations <= 0 || !fromHex(stored.saltHex, salt) || !fromHex(stored.hashHex, expected) ||
        expected.size() != kHashBytes)
        return false;
    unsigned char hash[kHashBytes];
    if (!derive(password, salt, stored.iterations, hash)) return false;
    bool same = CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
    OPENSSL_cleanse(hash, sizeof hash);
    return same;
}

}  // namespace conferencia::server
