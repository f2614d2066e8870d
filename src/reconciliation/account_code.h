#pragma once
// Ledger account codes as trial balances and the ERP write them: "1.1.2.01",
// "11201", "1.1.2.01-5". Codes are matched by their letters and digits only.

#include <string>
#include <string_view>

namespace conferencia::reconciliation {

/// The code's digits and letters (letters in upper case), dots, dashes,
/// slashes and blanks removed: "1.1.2.01" and "11201" match. Empty when the
/// text holds no digit.
std::string normalizeAccount(std::string_view code);

}  // namespace conferencia::reconciliation
