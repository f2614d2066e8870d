#include "platform/spreadsheet/xls/worksheet_writer.h"

#include <cmath>

#include "platform/spreadsheet/cell_style.h"
#include "platform/spreadsheet/header_filter.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/utf8.h"
#include "platform/spreadsheet/xls/biff_records.h"
#include "platform/spreadsheet/xls/workbook_globals.h"

namespace conferencia::spreadsheet::xls {
namespace {
constexpr std::size_t kFlushThreshold = 1 << 20;
}

WorksheetWriter::WorksheetWriter(const std::filesystem::path &target, FileSink &scratch, SharedStrings &strings,
                                 RowProgress &progress)
    : target_(target), scratch_(scratch), strings_(strings), progress_(progress) {
    buffer_.reserve(kFlushThreshold + 64 * 1024);
}

std::uint64_t WorksheetWriter::write(const SheetSource &source, const SheetPart &part, bool selected) {
    const std::uint64_t offset = flushed_ + buffer_.size();
    const std::vector<Column> &columns = source.columns();
    const auto columnCount = static_cast<std::uint16_t>(columns.size());
    const std::size_t rowsUsed = 1 + part.rowCount + (part.footer.empty() ? 0 : 1);

    writeBof(buffer_, SubstreamKind::Worksheet);
    for (std::uint16_t c = 0; c < columnCount; ++c)
        if (columns[c].widthPixels > 0) writeColInfo(buffer_, c, columnWidthFromPixels(columns[c].widthPixels));
    const bool filtered = headerFilter(columnCount, part).present;
    if (filtered) writeAutoFilterInfo(buffer_, columnCount);
    writeDimensions(buffer_, static_cast<std::uint32_t>(rowsUsed), columnCount);

    const std::uint16_t headerXf = xfIndex(CellStyle::General, true);
    for (std::uint16_t c = 0; c < columnCount; ++c)
        writeLabelSst(buffer_, 0, c, headerXf, strings_.indexOf(columns[c].caption));

    std::uint16_t row = 1;
    for (std::size_t i = 0; i < part.rowCount; ++i, ++row) {
        for (std::uint16_t c = 0; c < columnCount; ++c)
            writeCell(row, c, columns[c].kind, source.cell(part.firstRow + i, c), part.name);
        flushIfFull();
        progress_.rowWritten();
    }
    for (std::size_t c = 0; c < part.footer.size(); ++c) {
        const FooterCell &cell = part.footer[c];
        if (!cell.present) continue;
        writeValue(row, static_cast<std::uint16_t>(c), xfIndex(styleFor(cell.format, CellValue::Type::Number), true),
                   cell.value);
    }
    // The header row frozen: the data scroll beneath it.
    writeWindow2(buffer_, selected, true);
    writeFrozenRowsPane(buffer_, 1);
    writeEof(buffer_);
    flushIfFull();
    return offset;
}

void WorksheetWriter::writeCell(std::uint16_t row, std::uint16_t column, ColumnKind kind, const CellValue &value,
                                const std::string &sheetName) {
    switch (value.type) {
    case CellValue::Type::Null: return;
    case CellValue::Type::Text:
        if (value.text.size() > kMaxTextLength && utf16Length(value.text) > kMaxTextLength)
            throw SpreadsheetError(target_, "o texto da planilha '" + sheetName + "', linha " + std::to_string(row + 1) +
                                                ", coluna " + std::to_string(column + 1) +
                                                " passa dos 32.767 caracteres que uma célula comporta");
        writeLabelSst(buffer_, row, column, xfIndex(CellStyle::General, false), strings_.indexOf(value.text));
        return;
    case CellValue::Type::Number:
    case CellValue::Type::DateTime:
        writeValue(row, column, xfIndex(styleFor(kind, value.type), false), value.number);
        return;
    }
}

void WorksheetWriter::writeValue(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value) {
    if (!std::isfinite(value)) return;
    std::uint32_t rk = 0;
    if (encodeRk(value, rk))
        writeRk(buffer_, row, column, xf, rk);
    else
        writeNumber(buffer_, row, column, xf, value);
}

void WorksheetWriter::flushIfFull() {
    if (buffer_.size() < kFlushThreshold) return;
    scratch_.write(buffer_.data(), buffer_.size());
    flushed_ += buffer_.size();
    buffer_.clear();
}

std::uint64_t WorksheetWriter::finish() {
    scratch_.write(buffer_.data(), buffer_.size());
    flushed_ += buffer_.size();
    buffer_.clear();
    return flushed_;
}

}  // namespace conferencia::spreadsheet::xls
