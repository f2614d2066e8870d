#pragma once
// Salted PBKDF2-SHA256 password hashes for the server's users and roles.

#include <string>
#include <string_view>

namespace conferencia::server {

struct PasswordHash {
    std::string saltHex;
    std::string hashHex;
    int iterations = 0;
};

/// Iterations used for new hashes: enough to slow guessing, small enough
/// that a login stays well under a tenth of a second.
inline constexpr int kDefaultPasswordIterations = 20000;

/// Hashes `password` with a fresh random salt. Throws std::runtime_error when
/// the random generator fails.
PasswordHash hashPassword(std::string_view password, int iterations = kDefaultPasswordIterations);

/// True when `password` hashes to `stored` (constant-time comparison). A
/// malformed stored hash never matches.
bool verifyPassword(std::string_view password, const PasswordHash &stored);

}  // namespace conferencia::server
