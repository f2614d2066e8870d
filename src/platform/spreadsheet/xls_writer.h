#pragma once
// Writes tables as an Excel 97-2003 workbook (BIFF8 in a compound file).

#include <filesystem>
#include <vector>

#include "platform/spreadsheet/sheet_plan.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/write_options.h"

namespace conferencia::spreadsheet {

/// Writes one sheet per source (more when a source has more than 65,535
/// data rows: further sheets named "name (2)" ... repeat the header), with
/// a bold header row of captions, typed cells and the footer row. The file
/// appears under `path` only when complete; on failure or cancellation an
/// existing file is left as it was and SpreadsheetError is thrown
/// (exceptions from a source pass through unchanged). Errors, not cuts:
/// more than 256 columns, a text longer than 32,767 characters, a workbook
/// past 2 GiB, no table at all. Non-finite numbers are written as empty
/// cells.
/// The sheets writeXls makes of `sheets` with `options`, in order.
std::vector<SheetPart> planXlsSheets(const std::vector<const SheetSource *> &sheets, const WriteOptions &options = {});

void writeXls(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
              const ProgressCallback &progress = {}, const WriteOptions &options = {});

}  // namespace conferencia::spreadsheet
