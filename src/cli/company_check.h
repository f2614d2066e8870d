#pragma once
// The company a command works on must exist in the database it is logged
// in to: a code typed wrong is told before anything runs on it.

namespace conferencia::cli {

/// Throws UsageError unless the company exists, asked on the shared
/// connection (which must be open).
void requireCompany(long long company);

}  // namespace conferencia::cli
