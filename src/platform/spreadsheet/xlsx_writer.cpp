#include "platform/spreadsheet/xlsx_writer.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "platform/spreadsheet/atomic_file.h"
#include "platform/spreadsheet/row_progress.h"
#include "platform/spreadsheet/sheet_plan.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/xlsx/package_parts.h"
#include "platform/spreadsheet/xlsx/worksheet_writer.h"
#include "platform/spreadsheet/xlsx/zip_archive.h"

namespace conferencia::spreadsheet {
namespace {

std::size_t rowsPerSheet(const WriteOptions &options) {
    if (options.maxRowsPerSheet == 0) return xlsx::kMaxRows;
    return std::clamp<std::size_t>(options.maxRowsPerSheet, 3, xlsx::kMaxRows);
}

void checkColumnCounts(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets) {
    for (const SheetSource *source : sheets) {
        const std::size_t count = source->columns().size();
        if (count > xlsx::kMaxColumns)
            throw SpreadsheetError(path, "the table '" + source->sheetName() + "' has " + std::to_string(count) +
                                             " columns; an XLSX sheet holds 16,384");
    }
}

void addPart(xlsx::ZipArchive &archive, std::string name, const std::string &content) {
    archive.beginEntry(std::move(name));
    archive.append(content);
    archive.endEntry();
}

}  // namespace

void writeXlsx(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
               const ProgressCallback &progress, const WriteOptions &options) {
    if (sheets.empty()) throw SpreadsheetError(path, "there is no table to write");
    checkColumnCounts(path, sheets);
    AtomicFile file(path);
    try {
        const std::vector<SheetPart> parts = planSheets(sheets, rowsPerSheet(options));
        std::vector<std::string> names;
        for (const SheetPart &part : parts) names.push_back(part.name);

        // Level 1: the sheets are repetitive XML that compresses well even
        // at zlib's fastest level, and compressing is most of the time.
        xlsx::ZipArchive archive(file.temporaryPath(), Z_BEST_SPEED);
        addPart(archive, "[Content_Types].xml", xlsx::contentTypesXml(parts.size()));
        addPart(archive, "_rels/.rels", xlsx::packageRelationshipsXml());
        addPart(archive, "xl/workbook.xml", xlsx::workbookXml(names));
        addPart(archive, "xl/_rels/workbook.xml.rels", xlsx::workbookRelationshipsXml(parts.size()));
        addPart(archive, "xl/styles.xml", xlsx::stylesXml());

        RowProgress rows(path, progress, totalRows(sheets), options.progressInterval);
        xlsx::WorksheetWriter writer(archive, rows, path);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            archive.beginEntry(xlsx::sheetPartName(i));
            writer.write(*sheets[parts[i].source], parts[i], i == 0);
            archive.endEntry();
        }
        rows.finish();
        archive.close();
    } catch (const xls::IoError &error) {
        throw SpreadsheetError(path, error.what());
    }
    file.commit();
}

}  // namespace conferencia::spreadsheet
