#include "platform/spreadsheet/xls/workbook_globals.h"

#include <array>
#include <limits>

#include "platform/spreadsheet/xls/biff_records.h"
#include "platform/spreadsheet/xls/file_sink.h"

namespace conferencia::spreadsheet::xls {
namespace {

// A workbook starts with 15 style XFs and the default cell XF; ours follow.
constexpr std::uint16_t kStyleXfCount = 15;
constexpr std::uint16_t kFirstOwnXf = kStyleXfCount + 1;
constexpr std::uint16_t kRegularFont = 0;
// Font index 4 does not exist in BIFF: the fifth FONT record is font 5.
constexpr std::uint16_t kBoldFont = 5;
constexpr int kRegularFontRecords = 4;

constexpr std::uint16_t kGeneralFormat = 0;
constexpr std::uint16_t kIntegerFormatIndex = 1;  // built in: "0"
constexpr std::uint16_t kMoneyFormatIndex = 4;    // built in: "#,##0.00"
constexpr std::uint16_t kDateFormatIndex = 164;   // first index of a workbook's own formats
constexpr std::uint16_t kDateTimeFormatIndex = 165;

constexpr std::array<std::uint16_t, kCellStyleCount> kFormatOfStyle{
    kGeneralFormat, kIntegerFormatIndex, kMoneyFormatIndex, kDateFormatIndex, kDateTimeFormatIndex};

// The names point at their sheets through the book's reference table:
// SUPBOOK for the book itself, EXTERNSHEET with one entry per filtered sheet.
void writeFilterNames(ByteBuffer &out, std::size_t sheetCount, const std::vector<HeaderFilter> &filters) {
    std::vector<std::uint16_t> filtered;
    for (std::size_t i = 0; i < filters.size() && i < sheetCount; ++i)
        if (filters[i].present) filtered.push_back(static_cast<std::uint16_t>(i));
    if (filtered.empty()) return;
    writeInternalSupBook(out, static_cast<std::uint16_t>(sheetCount));
    writeExternSheet(out, filtered);
    for (std::size_t n = 0; n < filtered.size(); ++n) {
        const HeaderFilter &filter = filters[filtered[n]];
        writeFilterDatabaseName(out, filtered[n], static_cast<std::uint16_t>(n),
                                static_cast<std::uint16_t>(filter.lastRow), static_cast<std::uint16_t>(filter.lastColumn));
    }
}

}  // namespace

std::uint16_t xfIndex(CellStyle style, bool bold) {
    return static_cast<std::uint16_t>(kFirstOwnXf + (bold ? kCellStyleCount : 0) + static_cast<int>(style));
}

ByteBuffer buildWorkbookGlobals(const std::vector<std::string> &sheetNames,
                                const std::vector<std::uint64_t> &sheetOffsets, const SharedStrings &strings,
                                const std::vector<HeaderFilter> &filters) {
    ByteBuffer out;
    writeBof(out, SubstreamKind::Globals);
    writeCodePage(out);
    writeWindow1(out);
    writeDateMode1900(out);
    for (int i = 0; i < kRegularFontRecords; ++i) writeFont(out, false);
    writeFont(out, true);
    writeFormat(out, kDateFormatIndex, encodeXlsString(kDateFormat));
    writeFormat(out, kDateTimeFormatIndex, encodeXlsString(kDateTimeFormat));
    for (int i = 0; i < kStyleXfCount; ++i) writeStyleXf(out);
    writeCellXf(out, kRegularFont, kGeneralFormat);
    for (bool bold : {false, true})
        for (int style = 0; style < kCellStyleCount; ++style)
            writeCellXf(out, bold ? kBoldFont : kRegularFont, kFormatOfStyle[style]);
    writeNormalStyle(out);

    std::vector<std::size_t> positionFields;
    for (const std::string &name : sheetNames) positionFields.push_back(writeBoundSheet(out, encodeXlsString(name)));
    writeFilterNames(out, sheetNames.size(), filters);
    strings.writeRecords(out, 0);
    writeEof(out);

    for (std::size_t i = 0; i < positionFields.size(); ++i) {
        const std::uint64_t position = out.size() + sheetOffsets[i];
        if (position > std::numeric_limits<std::uint32_t>::max())
            throw IoError("a pasta de trabalho passa do tamanho que um arquivo XLS endereça");
        out.patchU32(positionFields[i], static_cast<std::uint32_t>(position));
    }
    return out;
}

}  // namespace conferencia::spreadsheet::xls
