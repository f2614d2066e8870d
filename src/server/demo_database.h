#pragma once
// A deterministic generator of the demo ERP database: several companies
// with their customers, suppliers, receivable and payable titles in every
// state, returns, advances and unidentified credits, so that every tab of
// the consultation has rows for company 1 over the default period (today
// minus 30 days to today, base date today).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace conferencia::server {

struct DemoUser {
    std::string name;      // stored in upper case
    std::string password;  // stored only as a salted hash
};

struct DemoOptions {
    uint64_t seed = 1;
    /// Number of receivable titles (norva_fin.titulo_receber); the other
    /// tables grow in proportion. At least kMinimumDemoScale.
    int64_t scale = 20000;
    /// The base date the data is arranged around; the local date when empty.
    std::optional<std::chrono::sys_days> today;
    /// Password of the role NORVA_USER. Required.
    std::string rolePassword;
    /// Users that may log in; usually at least one demo user.
    std::vector<DemoUser> users;
    /// The server's time zone as minutes east of UTC; this machine's current
    /// offset when empty, so that the server clock agrees with the local one.
    std::optional<int> timeZoneOffsetMinutes;
};

inline constexpr int64_t kMinimumDemoScale = 1000;

/// Writes a new database file at `path`, replacing any file there. The file
/// is built under a temporary name beside it and renamed at the end, so a
/// failure leaves no half-built file at `path`. The same seed, scale and
/// date give the same rows (password hashes differ: their salts are random).
/// Throws std::invalid_argument for an empty role password or a scale below
/// the minimum, std::runtime_error when writing fails.
void createDemoDatabase(const std::filesystem::path &path, const DemoOptions &options);

/// The local calendar date of this machine.
std::chrono::sys_days localToday();

}  // namespace conferencia::server
