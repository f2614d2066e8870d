#include "platform/spreadsheet/xlsx/worksheet_writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/spreadsheet/cell_style.h"
#include "platform/spreadsheet/header_filter.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/utf8.h"
#include "platform/spreadsheet/xlsx/xml_text.h"

namespace conferencia::spreadsheet::xlsx {
namespace {

constexpr std::size_t kMaxCellText = 32'767;  // UTF-16 units a cell holds
constexpr std::size_t kTextSlice = ZipArchive::kMaxReserve / kEscapeGrowth;
constexpr int kBold = kCellStyleCount;  // added to a style index for its bold twin

std::string columnLetters(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string shortest(double value) {
    char buffer[kMaxNumberLength];
    return std::string(buffer, writeNumber(value, buffer));
}

// The style attribute of each cell format, empty for the default one.
const std::array<std::string, 2 * kCellStyleCount> &styleAttributes() {
    static const auto attributes = [] {
        std::array<std::string, 2 * kCellStyleCount> list;
        for (int i = 1; i < 2 * kCellStyleCount; ++i) list[i] = " s=\"" + std::to_string(i) + "\"";
        return list;
    }();
    return attributes;
}

char *put(char *out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

}  // namespace

double columnWidthFromPixels(int pixels) {
    constexpr double kDigit = 7, kPadding = 5;
    if (pixels <= 12) return std::floor(std::floor(pixels + 0.5) / kDigit * 256) / 256;
    const double characters = (pixels - kPadding) / kDigit;
    return std::floor(std::floor(std::floor(characters * kDigit + 0.5) + kPadding) / kDigit * 256) / 256;
}

WorksheetWriter::WorksheetWriter(ZipArchive &archive, RowProgress &progress, std::filesystem::path target)
    : archive_(archive), progress_(progress), target_(std::move(target)) {}

HeaderFilter WorksheetWriter::write(const SheetSource &source, const SheetPart &part, bool selected) {
    part_ = &part;
    const std::vector<Column> &columns = source.columns();
    cellOpenings_.clear();
    for (std::size_t c = 0; c < columns.size(); ++c) cellOpenings_.push_back("<c r=\"" + columnLetters(c));
    const std::size_t lastRow = 1 + part.rowCount + (part.footer.empty() ? 0 : 1);
    writeStart(columns, lastRow, selected);

    startRow(1);
    for (std::size_t c = 0; c < columns.size(); ++c) writeText(c, columns[c].caption, kBold);
    archive_.append("</row>");

    std::vector<int> numberStyles(columns.size()), dateStyles(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        numberStyles[c] = static_cast<int>(styleFor(columns[c].kind, CellValue::Type::Number));
        dateStyles[c] = static_cast<int>(styleFor(columns[c].kind, CellValue::Type::DateTime));
    }
    for (std::size_t i = 0; i < part.rowCount; ++i) {
        startRow(i + 2);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const CellValue value = source.cell(part.firstRow + i, c);
            switch (value.type) {
            case CellValue::Type::Null: break;
            case CellValue::Type::Text: writeText(c, value.text, 0); break;
            case CellValue::Type::Number: writeNumber(c, value.number, numberStyles[c]); break;
            case CellValue::Type::DateTime: writeNumber(c, value.number, dateStyles[c]); break;
            }
        }
        archive_.append("</row>");
        progress_.rowWritten();
    }
    if (!part.footer.empty()) {
        startRow(part.rowCount + 2);
        for (std::size_t c = 0; c < part.footer.size(); ++c) {
            const FooterCell &cell = part.footer[c];
            if (cell.present)
                writeNumber(c, cell.value, kBold + static_cast<int>(styleFor(cell.format, CellValue::Type::Number)));
        }
        archive_.append("</row>");
    }
    archive_.append("</sheetData>");
    const HeaderFilter filter = headerFilter(columns.size(), part);
    if (filter.present) archive_.append("<autoFilter ref=\"" + rangeReference(filter) + "\"/>");
    archive_.append("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                    "header=\"0.3\" footer=\"0.3\"/></worksheet>");
    return filter;
}

void WorksheetWriter::writeStart(const std::vector<Column> &columns, std::size_t lastRow, bool selected) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    xml += "<dimension ref=\"A1";
    if (!columns.empty()) xml += ":" + columnLetters(columns.size() - 1) + std::to_string(lastRow);
    xml += "\"/><sheetViews><sheetView ";
    if (selected) xml += "tabSelected=\"1\" ";
    // The header row frozen: the data scroll beneath it.
    xml += "workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
           "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
    std::string widths;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].widthPixels <= 0) continue;
        const std::string n = std::to_string(c + 1);
        widths += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" +
                  shortest(columnWidthFromPixels(columns[c].widthPixels)) + "\" customWidth=\"1\"/>";
    }
    if (!widths.empty()) xml += "<cols>" + widths + "</cols>";
    xml += "<sheetData>";
    archive_.append(xml);
}

void WorksheetWriter::startRow(std::size_t rowNumber) {
    rowDigitCount_ = static_cast<std::size_t>(std::to_chars(rowDigits_, rowDigits_ + sizeof rowDigits_, rowNumber).ptr - rowDigits_);
    char *out = archive_.reserve(32);
    char *p = put(out, "<row r=\"");
    p = put(p, {rowDigits_, rowDigitCount_});
    p = put(p, "\">");
    archive_.commit(static_cast<std::size_t>(p - out));
}

void WorksheetWriter::writeNumber(std::size_t column, double value, int style) {
    if (!std::isfinite(value)) return;
    char *out = archive_.reserve(128);
    char *p = put(out, cellOpenings_[column]);
    p = put(p, {rowDigits_, rowDigitCount_});
    *p++ = '"';
    p = put(p, styleAttributes()[static_cast<std::size_t>(style)]);
    p = put(p, "><v>");
    p += xlsx::writeNumber(value, p);
    p = put(p, "</v></c>");
    archive_.commit(static_cast<std::size_t>(p - out));
}

void WorksheetWriter::writeText(std::size_t column, std::string_view text, int style) {
    if (!isValidUtf8(text)) {
        repaired_ = validUtf8(text);
        text = repaired_;
    }
    if (text.size() > kMaxCellText && utf16Length(text) > kMaxCellText) textTooLong(column);
    char *out = archive_.reserve(128);
    char *p = put(out, cellOpenings_[column]);
    p = put(p, {rowDigits_, rowDigitCount_});
    *p++ = '"';
    p = put(p, styleAttributes()[static_cast<std::size_t>(style)]);
    p = put(p, needsSpacePreserved(text) ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>");
    archive_.commit(static_cast<std::size_t>(p - out));
    while (!text.empty()) {
        const std::string_view slice = text.substr(0, kTextSlice);
        text.remove_prefix(slice.size());
        out = archive_.reserve(slice.size() * kEscapeGrowth);
        archive_.commit(escapeXml(slice, out));
    }
    archive_.append("</t></is></c>");
}

void WorksheetWriter::textTooLong(std::size_t column) const {
    throw SpreadsheetError(target_, "o texto da planilha '" + part_->name + "', linha " +
                                        std::string(rowDigits_, rowDigitCount_) + ", coluna " +
                                        std::to_string(column + 1) +
                                        " passa dos 32.767 caracteres que uma célula comporta");
}

}  // namespace conferencia::spreadsheet::xlsx
