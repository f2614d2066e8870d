#pragma once
// Writes tables as an XLSX workbook: streamed sheet XML, deflated on a
// second thread into a ZIP container of our own.

#include <filesystem>
#include <vector>

#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/write_options.h"

namespace conferencia::spreadsheet {

/// Writes one sheet per source (more when a source has more than 1,048,575
/// data rows: further sheets named "name (2)" ... repeat the header), with
/// a bold header row of captions, typed cells and the footer row. Memory
/// stays flat however many rows there are. The file appears under `path`
/// only when complete; on failure or cancellation an existing file is left
/// as it was and SpreadsheetError is thrown (exceptions from a source pass
/// through unchanged). A text longer than 32,767 characters is an error,
/// not cut. No table at all is an error too. Non-finite numbers are
/// written as empty cells.
void writeXlsx(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
               const ProgressCallback &progress = {}, const WriteOptions &options = {});

}  // namespace conferencia::spreadsheet
