#pragma once
// Writes the worksheet substreams (BOF to EOF) of a workbook one after the
// other into a scratch sink, collecting their texts in the shared strings.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spreadsheet/row_progress.h"
#include "platform/spreadsheet/sheet_plan.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/xls/byte_buffer.h"
#include "platform/spreadsheet/xls/file_sink.h"
#include "platform/spreadsheet/xls/shared_strings.h"

namespace conferencia::spreadsheet::xls {

class WorksheetWriter {
public:
    WorksheetWriter(const std::filesystem::path &target, FileSink &scratch, SharedStrings &strings,
                    RowProgress &progress);

    /// Writes one sheet; returns its offset from the first sheet's start.
    /// Throws SpreadsheetError for a text too long for a cell.
    std::uint64_t write(const SheetSource &source, const SheetPart &part, bool selected);
    /// Flushes what is still buffered; returns the total size written.
    std::uint64_t finish();

private:
    void writeCell(std::uint16_t row, std::uint16_t column, ColumnKind kind, const CellValue &value,
                   const std::string &sheetName);
    void writeValue(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);
    void flushIfFull();

    const std::filesystem::path &target_;
    FileSink &scratch_;
    SharedStrings &strings_;
    RowProgress &progress_;
    ByteBuffer buffer_;
    std::uint64_t flushed_ = 0;
};

}  // namespace conferencia::spreadsheet::xls
