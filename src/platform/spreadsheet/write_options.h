#pragma once
// Settings shared by the XLSX and XLS writers.

#include <cstddef>
#include <functional>

namespace conferencia::spreadsheet {

/// Told the data rows written so far over all sheets and their total, every
/// few thousand rows and once at the end. Returning false cancels the
/// export: the partial file is removed and SpreadsheetError is thrown.
using ProgressCallback = std::function<bool(std::size_t rowsWritten, std::size_t totalRows)>;

struct WriteOptions {
    /// Rows a sheet may hold, header and footer included; 0 means the
    /// format's own limit (65,536 for XLS, 1,048,576 for XLSX). Smaller
    /// values exist so that tests can show sheet continuation cheaply; values
    /// above the format's limit are lowered to it, values below 3 raised to 3.
    std::size_t maxRowsPerSheet = 0;
    /// Data rows between two progress calls.
    std::size_t progressInterval = 4096;
};

}  // namespace conferencia::spreadsheet
