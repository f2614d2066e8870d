#pragma once
// The failure of the last entry point called on a thread, as the host reads
// it through conferencia_ultimo_erro().

#include <exception>

namespace conferencia::shell {

void clearLastError() noexcept;
/// Keeps the message of `error` (cut to the buffer, on a character boundary).
void setLastError(std::exception_ptr error) noexcept;
/// The kept message, "" when the last call succeeded; never null.
const char *lastError() noexcept;

/// Writes the message to standard error: a failure before the library's
/// application object exists (Qt could not start) has no window to show it.
void reportWithoutApplication(std::exception_ptr error) noexcept;

}  // namespace conferencia::shell
