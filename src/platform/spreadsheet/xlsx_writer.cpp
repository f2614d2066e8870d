#include "platform/spreadsheet/xlsx_writer.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/spreadsheet/atomic_file.h"
#include "platform/spreadsheet/header_filter.h"
#include "platform/spreadsheet/row_progress.h"
#include "platform/spreadsheet/sheet_names.h"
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

void checkColumnCount(const std::filesystem::path &path, const SheetSource &source) {
    const std::size_t count = source.columns().size();
    if (count > xlsx::kMaxColumns)
        throw SpreadsheetError(path, "a tabela '" + source.sheetName() + "' tem " + std::to_string(count) +
                                         " colunas; uma planilha XLSX comporta 16.384");
}

}  // namespace

// The package being written: the sheets go into the archive as they come;
// the small parts that list them follow at the end.
struct XlsxWorkbookWriter::Package {
    Package(const std::filesystem::path &path, const ProgressCallback &callback, std::size_t totalRows,
            const WriteOptions &options)
        : target(path),
          file(path),
          // Level 1: the sheets are repetitive XML that compresses well even
          // at zlib's fastest level, and compressing is most of the time.
          archive(guarded([&] { return std::make_unique<xlsx::ZipArchive>(file.temporaryPath(), Z_BEST_SPEED); })),
          progress(path, callback, totalRows, options.progressInterval),
          writer(*archive, progress, path),
          rowsPerSheet(spreadsheet::rowsPerSheet(options)) {}

    std::vector<std::string> add(const SheetSource &source, std::size_t index) {
        checkColumnCount(target, source);
        std::vector<std::string> written;
        for (const SheetPart &part : planTable(source, index, rowsPerSheet, names)) {
            guarded([&] { archive->beginEntry(xlsx::sheetPartName(sheetNames.size())); });
            const HeaderFilter filter = guarded([&] { return writer.write(source, part, sheetNames.empty()); });
            sheetNames.push_back(part.name);
            filters.push_back(filter.present ? rangeReference(filter, true) : std::string());
            written.push_back(part.name);
            guarded([&] { archive->endEntry(); });
        }
        return written;
    }

    void finish() {
        if (sheetNames.empty()) throw SpreadsheetError(target, "não há tabela a gravar");
        progress.finish();
        guarded([&] {
            addPart("[Content_Types].xml", xlsx::contentTypesXml(sheetNames.size()));
            addPart("_rels/.rels", xlsx::packageRelationshipsXml());
            addPart("xl/workbook.xml", xlsx::workbookXml(sheetNames, filters));
            addPart("xl/_rels/workbook.xml.rels", xlsx::workbookRelationshipsXml(sheetNames.size()));
            addPart("xl/styles.xml", xlsx::stylesXml());
            archive->close();
        });
        file.commit();
    }

    void addPart(std::string name, const std::string &content) {
        archive->beginEntry(std::move(name));
        archive->append(content);
        archive->endEntry();
    }

    // Runs an archive step, turning its I/O errors into the writer's error.
    template <typename Step>
    auto guarded(Step step) -> decltype(step()) {
        try {
            return step();
        } catch (const xls::IoError &error) {
            throw SpreadsheetError(target, error.what());
        }
    }

    std::filesystem::path target;
    AtomicFile file;
    std::unique_ptr<xlsx::ZipArchive> archive;
    RowProgress progress;
    xlsx::WorksheetWriter writer;
    std::size_t rowsPerSheet;
    SheetNames names;
    std::vector<std::string> sheetNames;
    std::vector<std::string> filters;  // per sheet, for the workbook's names
};

XlsxWorkbookWriter::XlsxWorkbookWriter(const std::filesystem::path &path, const WriteOptions &options) {
    static const ProgressCallback none;
    package_ = std::make_unique<Package>(path, none, 0, options);
}

XlsxWorkbookWriter::~XlsxWorkbookWriter() = default;

std::vector<std::string> XlsxWorkbookWriter::addTable(const SheetSource &table) {
    return package_->add(table, package_->sheetNames.size());
}

void XlsxWorkbookWriter::commit() { package_->finish(); }

void writeXlsx(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
               const ProgressCallback &progress, const WriteOptions &options) {
    if (sheets.empty()) throw SpreadsheetError(path, "não há tabela a gravar");
    for (const SheetSource *source : sheets) checkColumnCount(path, *source);
    XlsxWorkbookWriter::Package package(path, progress, totalRows(sheets), options);
    for (std::size_t i = 0; i < sheets.size(); ++i) package.add(*sheets[i], i);
    package.finish();
}

}  // namespace conferencia::spreadsheet
