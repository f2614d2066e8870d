#include "platform/spreadsheet/xls_writer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/spreadsheet/atomic_file.h"
#include "platform/spreadsheet/header_filter.h"
#include "platform/spreadsheet/row_progress.h"
#include "platform/spreadsheet/sheet_plan.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/xls/biff_records.h"
#include "platform/spreadsheet/xls/compound_file.h"
#include "platform/spreadsheet/xls/file_sink.h"
#include "platform/spreadsheet/xls/shared_strings.h"
#include "platform/spreadsheet/xls/workbook_globals.h"
#include "platform/spreadsheet/xls/worksheet_writer.h"

namespace conferencia::spreadsheet {
namespace {

std::size_t rowsPerSheet(const WriteOptions &options) {
    if (options.maxRowsPerSheet == 0) return xls::kMaxRows;
    return std::clamp<std::size_t>(options.maxRowsPerSheet, 3, xls::kMaxRows);
}

void checkColumnCounts(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets) {
    for (const SheetSource *source : sheets) {
        const std::size_t count = source->columns().size();
        if (count > xls::kMaxColumns)
            throw SpreadsheetError(path, "a tabela '" + source->sheetName() + "' tem " + std::to_string(count) +
                                             " colunas; uma planilha XLS comporta 256");
    }
}

// Copies the scratch file's sheets into the workbook stream after the globals.
void copyScratch(xls::FileSink &scratch, std::uint64_t size, xls::CompoundFileWriter &container) {
    std::vector<char> chunk(1 << 20);
    scratch.seek(0);
    for (std::uint64_t left = size; left > 0;) {
        auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        scratch.read(chunk.data(), count);
        container.write(chunk.data(), count);
        left -= count;
    }
}

}  // namespace

std::vector<SheetPart> planXlsSheets(const std::vector<const SheetSource *> &sheets, const WriteOptions &options) {
    return planSheets(sheets, rowsPerSheet(options));
}

void writeXls(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
              const ProgressCallback &progress, const WriteOptions &options) {
    if (sheets.empty()) throw SpreadsheetError(path, "não há tabela a gravar");
    checkColumnCounts(path, sheets);
    AtomicFile file(path);
    try {
        // The shared strings precede the sheets in the stream but are only
        // known once every cell is seen: the sheets go to a scratch file
        // first and are copied behind the globals.
        const std::vector<SheetPart> parts = planXlsSheets(sheets, options);
        xls::SharedStrings strings;
        xls::FileSink scratch(nullptr);
        RowProgress rows(path, progress, totalRows(sheets), options.progressInterval);
        xls::WorksheetWriter worksheets(path, scratch, strings, rows);
        std::vector<std::string> names;
        std::vector<std::uint64_t> offsets;
        std::vector<HeaderFilter> filters;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            names.push_back(parts[i].name);
            filters.push_back(headerFilter(sheets[parts[i].source]->columns().size(), parts[i]));
            offsets.push_back(worksheets.write(*sheets[parts[i].source], parts[i], i == 0));
        }
        const std::uint64_t sheetsSize = worksheets.finish();
        rows.finish();

        const xls::ByteBuffer globals = xls::buildWorkbookGlobals(names, offsets, strings, filters);
        const std::filesystem::path &temporary = file.temporaryPath();
        xls::FileSink output(&temporary);
        xls::CompoundFileWriter container(output);
        container.write(globals.data(), globals.size());
        copyScratch(scratch, sheetsSize, container);
        container.finish(u"Workbook");
        output.close();
    } catch (const xls::IoError &error) {
        throw SpreadsheetError(path, error.what());
    }
    file.commit();
}

}  // namespace conferencia::spreadsheet
