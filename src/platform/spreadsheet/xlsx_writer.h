#pragma once
// Writes tables as an XLSX workbook: streamed sheet XML, deflated on a
// second thread into a ZIP container of our own.

#include <filesystem>
#include <string>
#include <memory>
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

/// The same workbook written one table at a time, for a caller that has its
/// tables one after another: each table is written when added and may be
/// freed afterwards. Errors as for writeXlsx; the file appears under the
/// path only at commit(), and a writer destroyed without commit leaves an
/// existing file as it was.
class XlsxWorkbookWriter {
public:
    explicit XlsxWorkbookWriter(const std::filesystem::path &path, const WriteOptions &options = {});
    ~XlsxWorkbookWriter();
    XlsxWorkbookWriter(const XlsxWorkbookWriter &) = delete;
    XlsxWorkbookWriter &operator=(const XlsxWorkbookWriter &) = delete;

    /// Writes the table; returns the names of the sheets it went on (more
    /// than one when it is longer than a sheet).
    std::vector<std::string> addTable(const SheetSource &table);
    /// Throws SpreadsheetError when no table was added.
    void commit();

private:
    friend void writeXlsx(const std::filesystem::path &, const std::vector<const SheetSource *> &,
                          const ProgressCallback &, const WriteOptions &);
    struct Package;
    std::unique_ptr<Package> package_;
};

}  // namespace conferencia::spreadsheet
