#include "platform/spreadsheet/xls/biff_records.h"

#include <algorithm>
#include <cmath>

namespace conferencia::spreadsheet::xls {
namespace {

constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint16_t kBuildId = 0x0DBB;
constexpr std::uint16_t kBuildYear = 0x07CC;
constexpr std::uint32_t kFileHistoryFlags = 0x00000000;
constexpr std::uint32_t kLowestVersion = 0x00000006;  // BIFF8

constexpr std::uint16_t kUnicodeCodePage = 1200;

constexpr std::uint16_t kFontHeight10pt = 200;  // in twips
constexpr std::uint16_t kFontOptionBold = 0x0001;
constexpr std::uint16_t kAutomaticColour = 0x7FFF;
constexpr std::uint16_t kWeightRegular = 400;
constexpr std::uint16_t kWeightBold = 700;

constexpr std::uint16_t kStyleXfProtection = 0xFFF5;  // locked, style XF, parent 0xFFF
constexpr std::uint16_t kCellXfProtection = 0x0001;   // locked, cell XF, parent XF 0
constexpr std::uint8_t kStyleXfUsedAttributes = 0xF4;
constexpr std::uint8_t kCellXfUsedAttributes = 0xF8;
constexpr std::uint8_t kAlignBottom = 0x20;
constexpr std::uint16_t kDefaultPatternColours = 0x40 | (0x41 << 7);  // system foreground, background

constexpr std::uint16_t kBuiltinStyleFlag = 0x8000;
constexpr std::uint8_t kNormalStyle = 0;
constexpr std::uint8_t kNoOutlineLevel = 0xFF;

constexpr std::uint8_t kVisible = 0;
constexpr std::uint8_t kWorksheetType = 0;

constexpr std::uint16_t kWindow2Base = 0x00B6;  // grid, headers, zeros, default grid colour, outline symbols
constexpr std::uint16_t kWindow2Selected = 0x0600;  // selected tab, shown in the window
constexpr std::uint16_t kWindow2Frozen = 0x0108;  // frozen panes, frozen without a split bar
constexpr std::uint32_t kDefaultGridColour = 0x40;
constexpr std::uint8_t kBottomLeftPane = 2;

constexpr std::uint16_t kInternalSupBookMarker = 0x0401;
constexpr std::uint16_t kHiddenBuiltinName = 0x0021;
constexpr std::uint8_t kFilterDatabaseName = 0x0D;
constexpr std::uint8_t kArea3dToken = 0x3B;  // tArea3d, reference class
constexpr std::uint16_t kArea3dTokenSize = 11;

constexpr std::uint8_t kFontCharSet = 0;
constexpr std::uint8_t kFontFamily = 0;

constexpr std::uint32_t kRkInteger = 0x02;
constexpr std::uint32_t kRkTimes100 = 0x01;
constexpr std::int64_t kRkIntegerMin = -(std::int64_t{1} << 29);
constexpr std::int64_t kRkIntegerMax = (std::int64_t{1} << 29) - 1;

bool encodeRkInteger(double value, std::uint32_t flags, double check, std::uint32_t &rk) {
    if (!(value >= kRkIntegerMin && value <= kRkIntegerMax) || value != std::trunc(value)) return false;
    auto integer = static_cast<std::int32_t>(value);
    // Readers decode an RK hundredth as integer / 100.0: only take it when
    // that gives back the very same double.
    if ((flags & kRkTimes100) && integer / 100.0 != check) return false;
    rk = (static_cast<std::uint32_t>(integer) << 2) | flags;
    return true;
}

}  // namespace

void writeBof(ByteBuffer &out, SubstreamKind kind) {
    recordHeader(out, record::kBof, 16);
    out.u16(kBiff8Version);
    out.u16(static_cast<std::uint16_t>(kind));
    out.u16(kBuildId);
    out.u16(kBuildYear);
    out.u32(kFileHistoryFlags);
    out.u32(kLowestVersion);
}

void writeEof(ByteBuffer &out) { recordHeader(out, record::kEof, 0); }

void writeCodePage(ByteBuffer &out) {
    recordHeader(out, record::kCodePage, 2);
    out.u16(kUnicodeCodePage);
}

void writeWindow1(ByteBuffer &out) {
    recordHeader(out, record::kWindow1, 18);
    out.u16(0);       // left, in twips
    out.u16(0);       // top
    out.u16(0x4000);  // width
    out.u16(0x2000);  // height
    out.u16(0x0038);  // horizontal and vertical scroll bars, sheet tabs
    out.u16(0);       // active sheet
    out.u16(0);       // first visible tab
    out.u16(1);       // selected tabs
    out.u16(0x0258);  // tab bar width, in 1/1000 of the window
}

void writeDateMode1900(ByteBuffer &out) {
    recordHeader(out, record::kDateMode, 2);
    out.u16(0);
}

void writeFont(ByteBuffer &out, bool bold) {
    static const XlsString name = encodeXlsString("Arial");
    recordHeader(out, record::kFont, static_cast<std::uint16_t>(16 + name.bytes.size()));
    out.u16(kFontHeight10pt);
    out.u16(bold ? kFontOptionBold : 0);
    out.u16(kAutomaticColour);
    out.u16(bold ? kWeightBold : kWeightRegular);
    out.u16(0);  // no super- or subscript
    out.u8(0);   // no underline
    out.u8(kFontFamily);
    out.u8(kFontCharSet);
    out.u8(0);  // reserved
    writeShortString(out, name);
}

void writeFormat(ByteBuffer &out, std::uint16_t formatIndex, const XlsString &code) {
    recordHeader(out, record::kFormat, static_cast<std::uint16_t>(2 + 3 + code.bytes.size()));
    out.u16(formatIndex);
    writeLongString(out, code);
}

namespace {
void writeXf(ByteBuffer &out, std::uint16_t font, std::uint16_t format, std::uint16_t protection,
             std::uint8_t usedAttributes) {
    recordHeader(out, record::kXf, 20);
    out.u16(font);
    out.u16(format);
    out.u16(protection);
    out.u8(kAlignBottom);
    out.u8(0);  // no rotation
    out.u8(0);  // no indent, no shrink, text direction from context
    out.u8(usedAttributes);
    out.u32(0);  // no borders
    out.u32(0);  // no border colours, no fill pattern
    out.u16(kDefaultPatternColours);
}
}  // namespace

void writeStyleXf(ByteBuffer &out) { writeXf(out, 0, 0, kStyleXfProtection, kStyleXfUsedAttributes); }

void writeCellXf(ByteBuffer &out, std::uint16_t fontIndex, std::uint16_t formatIndex) {
    writeXf(out, fontIndex, formatIndex, kCellXfProtection, kCellXfUsedAttributes);
}

void writeNormalStyle(ByteBuffer &out) {
    recordHeader(out, record::kStyle, 4);
    out.u16(kBuiltinStyleFlag | 0);  // XF 0
    out.u8(kNormalStyle);
    out.u8(kNoOutlineLevel);
}

std::size_t writeBoundSheet(ByteBuffer &out, const XlsString &name) {
    recordHeader(out, record::kBoundSheet, static_cast<std::uint16_t>(4 + 2 + 2 + name.bytes.size()));
    const std::size_t positionField = out.size();
    out.u32(0);
    out.u8(kVisible);
    out.u8(kWorksheetType);
    writeShortString(out, name);
    return positionField;
}

void writeColInfo(ByteBuffer &out, std::uint16_t column, std::uint16_t width) {
    constexpr std::uint16_t kDefaultCellXf = 15;
    recordHeader(out, record::kColInfo, 12);
    out.u16(column);  // first column
    out.u16(column);  // last column
    out.u16(width);
    out.u16(kDefaultCellXf);
    out.u16(0);  // visible, not collapsed, no outline
    out.u16(0);  // reserved
}

void writeDimensions(ByteBuffer &out, std::uint32_t rowCount, std::uint16_t columnCount) {
    recordHeader(out, record::kDimensions, 14);
    out.u32(0);  // first used row
    out.u32(rowCount);  // last used row + 1
    out.u16(0);  // first used column
    out.u16(columnCount);  // last used column + 1
    out.u16(0);  // reserved
}

void writeWindow2(ByteBuffer &out, bool selected, bool frozen) {
    recordHeader(out, record::kWindow2, 18);
    std::uint16_t flags = selected ? (kWindow2Base | kWindow2Selected) : kWindow2Base;
    if (frozen) flags |= kWindow2Frozen;
    out.u16(flags);
    out.u16(0);  // top visible row
    out.u16(0);  // left visible column
    out.u32(kDefaultGridColour);
    out.u16(0);  // page-break preview zoom: default
    out.u16(0);  // normal zoom: default
    out.u32(0);  // reserved
}

void writeFrozenRowsPane(ByteBuffer &out, std::uint16_t firstScrollingRow) {
    recordHeader(out, record::kPane, 10);
    out.u16(0);                  // no frozen columns
    out.u16(firstScrollingRow);  // frozen rows
    out.u16(firstScrollingRow);  // top row of the lower pane
    out.u16(0);                  // left column of the right pane
    out.u8(kBottomLeftPane);     // the pane with the cursor
    out.u8(0);
}

void writeAutoFilterInfo(ByteBuffer &out, std::uint16_t columnCount) {
    recordHeader(out, record::kAutoFilterInfo, 2);
    out.u16(columnCount);
}

void writeInternalSupBook(ByteBuffer &out, std::uint16_t sheetCount) {
    recordHeader(out, record::kSupBook, 4);
    out.u16(sheetCount);
    out.u16(kInternalSupBookMarker);
}

void writeExternSheet(ByteBuffer &out, const std::vector<std::uint16_t> &sheets) {
    recordHeader(out, record::kExternSheet, static_cast<std::uint16_t>(2 + 6 * sheets.size()));
    out.u16(static_cast<std::uint16_t>(sheets.size()));
    for (std::uint16_t sheet : sheets) {
        out.u16(0);  // the internal SUPBOOK, the first one
        out.u16(sheet);
        out.u16(sheet);
    }
}

void writeFilterDatabaseName(ByteBuffer &out, std::uint16_t sheetIndex, std::uint16_t externIndex,
                             std::uint16_t lastRow, std::uint16_t lastColumn) {
    recordHeader(out, record::kName, 14 + 2 + kArea3dTokenSize);
    out.u16(kHiddenBuiltinName);
    out.u8(0);  // no keyboard shortcut
    out.u8(1);  // name length: one built-in code
    out.u16(kArea3dTokenSize);
    out.u16(0);
    out.u16(static_cast<std::uint16_t>(sheetIndex + 1));  // local to this sheet, 1-based
    out.u8(0);  // menu, description, help and status texts: none
    out.u8(0);
    out.u8(0);
    out.u8(0);
    out.u8(0);  // name characters compressed
    out.u8(kFilterDatabaseName);
    out.u8(kArea3dToken);
    out.u16(externIndex);
    out.u16(0);
    out.u16(lastRow);
    out.u16(0);
    out.u16(lastColumn);
}

void writeNumber(ByteBuffer &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value) {
    recordHeader(out, record::kNumber, 14);
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    out.f64(value);
}

void writeRk(ByteBuffer &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t rk) {
    recordHeader(out, record::kRk, 10);
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    out.u32(rk);
}

void writeLabelSst(ByteBuffer &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t index) {
    recordHeader(out, record::kLabelSst, 10);
    out.u16(row);
    out.u16(column);
    out.u16(xf);
    out.u32(index);
}

bool encodeRk(double value, std::uint32_t &rk) {
    if (encodeRkInteger(value, kRkInteger, value, rk)) return true;
    const double hundredths = std::round(value * 100.0);
    return encodeRkInteger(hundredths, kRkInteger | kRkTimes100, value, rk);
}

std::uint16_t columnWidthFromPixels(int pixels) {
    constexpr double kDigitWidthPixels = 7.0;
    const double width = std::round(pixels * 256.0 / kDigitWidthPixels);
    return static_cast<std::uint16_t>(std::clamp(width, 0.0, 65535.0));
}

}  // namespace conferencia::spreadsheet::xls
