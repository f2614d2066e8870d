#pragma once
// The reference XLSX writer: the same tables written through libxlsxwriter
// in constant-memory mode, with the same sheet plan, styles and widths. The
// tests read both workbooks back and expect the same cells.

#include <filesystem>
#include <vector>

#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/write_options.h"

namespace conferencia::spreadsheet {

void writeXlsxThroughLibxlsxwriter(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
                                   const ProgressCallback &progress = {}, const WriteOptions &options = {});

}  // namespace conferencia::spreadsheet
