#pragma once
// libxlsxwriter reports its failures by printing "[ERROR]" and "[WARNING]"
// lines on the C stream stderr, besides returning an error code. Those
// lines must not reach the user's terminal: the writer reports the failure
// itself, once, in the user's words. The calls that print are run with
// stderr pointed at a private scratch file.

#include <functional>
#include <string>

namespace conferencia::spreadsheet {

/// Runs `call` with the C stream stderr redirected; returns the library's
/// own lines it printed. Anything else printed meanwhile (another thread
/// writing to stderr) is passed on to the real stderr.
std::string withLibraryMessagesCaptured(const std::function<void()> &call);

}  // namespace conferencia::spreadsheet
