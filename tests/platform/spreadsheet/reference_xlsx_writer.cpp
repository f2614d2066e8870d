#include "reference_xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <locale.h>
#include <string>

#include "platform/spreadsheet/atomic_file.h"
#include "platform/spreadsheet/cell_style.h"
#include "platform/spreadsheet/row_progress.h"
#include "platform/spreadsheet/sheet_plan.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/utf8.h"

namespace conferencia::spreadsheet {
namespace {

constexpr std::size_t kXlsxRowLimit = 1'048'576;

// Owns the libxlsxwriter workbook until it is closed: a workbook abandoned
// half-way is freed without writing anything.
class Workbook {
public:
    Workbook(const std::filesystem::path &target, const std::filesystem::path &file) : target_(target) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(file.c_str(), &options);
        if (!workbook_) fail("libxlsxwriter could not create the workbook");
    }
    ~Workbook() {
        if (workbook_) lxw_workbook_free(workbook_);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return workbook_; }

    void close() {
        lxw_error error = workbook_close(workbook_);
        workbook_ = nullptr;  // workbook_close frees it, also on failure
        check(error, "closing the workbook");
    }

    void check(lxw_error error, const std::string &doing) const {
        if (error != LXW_NO_ERROR) fail(doing + " failed: " + lxw_strerror(error));
    }
    [[noreturn]] void fail(const std::string &reason) const { throw SpreadsheetError(target_, reason); }

private:
    const std::filesystem::path &target_;
    lxw_workbook *workbook_ = nullptr;
};

// The formats of one workbook; libxlsxwriter owns and frees them.
struct Formats {
    std::array<lxw_format *, kCellStyleCount> plain{};
    std::array<lxw_format *, kCellStyleCount> bold{};

    explicit Formats(Workbook &book) {
        static constexpr std::array<const char *, kCellStyleCount> numberFormats{
            nullptr, kIntegerFormat, kMoneyFormat, kDateFormat, kDateTimeFormat};
        for (int i = 0; i < kCellStyleCount; ++i) {
            plain[i] = make(book, numberFormats[i], false);
            bold[i] = make(book, numberFormats[i], true);
        }
    }

    static lxw_format *make(Workbook &book, const char *numberFormat, bool isBold) {
        lxw_format *format = workbook_add_format(book.get());
        if (!format) book.fail("libxlsxwriter could not create a cell format");
        if (numberFormat) format_set_num_format(format, numberFormat);
        if (isBold) format_set_bold(format);
        return format;
    }
};

class SheetWriter {
public:
    SheetWriter(Workbook &book, const Formats &formats, RowProgress &progress)
        : book_(book), formats_(formats), progress_(progress) {}

    void write(const SheetSource &source, const SheetPart &part) {
        sheet_ = workbook_add_worksheet(book_.get(), part.name.c_str());
        if (!sheet_) book_.fail("libxlsxwriter refused the sheet name '" + part.name + "'");
        name_ = &part.name;
        const std::vector<Column> &columns = source.columns();
        writeColumnsAndHeader(columns);
        lxw_row_t row = 1;
        for (std::size_t i = 0; i < part.rowCount; ++i, ++row) {
            for (std::size_t c = 0; c < columns.size(); ++c)
                writeCell(row, static_cast<lxw_col_t>(c), columns[c].kind, source.cell(part.firstRow + i, c));
            progress_.rowWritten();
        }
        if (!part.footer.empty()) writeFooter(row, part.footer);
    }

private:
    void writeColumnsAndHeader(const std::vector<Column> &columns) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            if (columns[c].widthPixels > 0)
                check(worksheet_set_column_pixels(sheet_, col, col, static_cast<uint32_t>(columns[c].widthPixels),
                                                  nullptr),
                      "setting a column width");
            writeText(0, col, columns[c].caption, formats_.bold[0]);
        }
    }

    void writeCell(lxw_row_t row, lxw_col_t col, ColumnKind kind, const CellValue &value) {
        switch (value.type) {
        case CellValue::Type::Null: return;
        case CellValue::Type::Text: writeText(row, col, value.text, nullptr); return;
        case CellValue::Type::Number:
        case CellValue::Type::DateTime:
            writeNumber(row, col, value.number, formats_.plain[static_cast<int>(styleFor(kind, value.type))]);
            return;
        }
    }

    void writeFooter(lxw_row_t row, const std::vector<FooterCell> &footer) {
        for (std::size_t c = 0; c < footer.size(); ++c) {
            if (!footer[c].present) continue;
            CellStyle style = styleFor(footer[c].format, CellValue::Type::Number);
            writeNumber(row, static_cast<lxw_col_t>(c), footer[c].value, formats_.bold[static_cast<int>(style)]);
        }
    }

    void writeNumber(lxw_row_t row, lxw_col_t col, double number, lxw_format *format) {
        if (!std::isfinite(number)) return;
        check(worksheet_write_number(sheet_, row, col, number, format), "writing a number");
    }

    void writeText(lxw_row_t row, lxw_col_t col, std::string_view text, lxw_format *format) {
        // libxlsxwriter wants a zero-terminated string; the view usually
        // is not one, so it goes through one reused buffer.
        if (isValidUtf8(text)) {
            buffer_.assign(text);
        } else {
            buffer_ = validUtf8(text);
        }
        lxw_error error = worksheet_write_string(sheet_, row, col, buffer_.c_str(), format);
        if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            book_.fail("the text in sheet '" + *name_ + "', row " + std::to_string(row + 1) + ", column " +
                       std::to_string(col + 1) + " is longer than the 32,767 characters a cell holds");
        check(error, "writing a text");
    }

    void check(lxw_error error, const char *doing) const {
        if (error != LXW_NO_ERROR) book_.check(error, std::string(doing) + " in sheet '" + *name_ + "'");
    }

    Workbook &book_;
    const Formats &formats_;
    RowProgress &progress_;
    lxw_worksheet *sheet_ = nullptr;
    const std::string *name_ = nullptr;
    std::string buffer_;
};

// libxlsxwriter writes numbers with printf, so under pt_BR.UTF-8 a cell
// would hold "0,7": the reference runs in the C locale, on this thread only.
class CLocaleOnThisThread {
public:
    CLocaleOnThisThread() : c_(newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr))), previous_(uselocale(c_)) {}
    ~CLocaleOnThisThread() {
        uselocale(previous_);
        freelocale(c_);
    }
    CLocaleOnThisThread(const CLocaleOnThisThread &) = delete;
    CLocaleOnThisThread &operator=(const CLocaleOnThisThread &) = delete;

private:
    locale_t c_;
    locale_t previous_;
};

std::size_t rowsPerSheet(const WriteOptions &options) {
    if (options.maxRowsPerSheet == 0) return kXlsxRowLimit;
    return std::clamp<std::size_t>(options.maxRowsPerSheet, 3, kXlsxRowLimit);
}

}  // namespace

void writeXlsxThroughLibxlsxwriter(const std::filesystem::path &path, const std::vector<const SheetSource *> &sheets,
                                   const ProgressCallback &progress, const WriteOptions &options) {
    if (sheets.empty()) throw SpreadsheetError(path, "there is no table to write");
    const CLocaleOnThisThread cLocale;
    AtomicFile file(path);
    {
        Workbook book(path, file.temporaryPath());
        Formats formats(book);
        RowProgress rows(path, progress, totalRows(sheets), options.progressInterval);
        SheetWriter writer(book, formats, rows);
        for (const SheetPart &part : planSheets(sheets, rowsPerSheet(options))) writer.write(*sheets[part.source], part);
        rows.finish();
        book.close();
    }
    file.commit();
}

}  // namespace conferencia::spreadsheet
