#pragma once
// BIFF8 records, one function each, appended to a buffer with their 4-byte
// header (record type, data length). Only what a plain data workbook needs.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/spreadsheet/xls/byte_buffer.h"
#include "platform/spreadsheet/xls/xls_string.h"

namespace conferencia::spreadsheet::xls {

namespace record {
inline constexpr std::uint16_t kBof = 0x0809;
inline constexpr std::uint16_t kEof = 0x000A;
inline constexpr std::uint16_t kCodePage = 0x0042;
inline constexpr std::uint16_t kWindow1 = 0x003D;
inline constexpr std::uint16_t kDateMode = 0x0022;
inline constexpr std::uint16_t kFont = 0x0031;
inline constexpr std::uint16_t kFormat = 0x041E;
inline constexpr std::uint16_t kXf = 0x00E0;
inline constexpr std::uint16_t kStyle = 0x0293;
inline constexpr std::uint16_t kBoundSheet = 0x0085;
inline constexpr std::uint16_t kSst = 0x00FC;
inline constexpr std::uint16_t kContinue = 0x003C;
inline constexpr std::uint16_t kExtSst = 0x00FF;
inline constexpr std::uint16_t kColInfo = 0x007D;
inline constexpr std::uint16_t kDimensions = 0x0200;
inline constexpr std::uint16_t kNumber = 0x0203;
inline constexpr std::uint16_t kRk = 0x027E;
inline constexpr std::uint16_t kLabelSst = 0x00FD;
inline constexpr std::uint16_t kWindow2 = 0x023E;
inline constexpr std::uint16_t kPane = 0x0041;
inline constexpr std::uint16_t kAutoFilterInfo = 0x009D;
inline constexpr std::uint16_t kSupBook = 0x01AE;
inline constexpr std::uint16_t kExternSheet = 0x0017;
inline constexpr std::uint16_t kName = 0x0018;
}  // namespace record

inline constexpr std::size_t kRecordHeaderSize = 4;
/// The most data one record (or one CONTINUE) may carry.
inline constexpr std::size_t kMaxRecordData = 8224;
inline constexpr std::size_t kMaxColumns = 256;
inline constexpr std::size_t kMaxRows = 65536;
inline constexpr std::size_t kMaxTextLength = 32767;

/// Appends a record header; the caller then appends exactly `length` bytes.
inline void recordHeader(ByteBuffer &out, std::uint16_t type, std::uint16_t length) {
    out.u16(type);
    out.u16(length);
}

enum class SubstreamKind : std::uint16_t { Globals = 0x0005, Worksheet = 0x0010 };

void writeBof(ByteBuffer &out, SubstreamKind kind);
void writeEof(ByteBuffer &out);
/// CODEPAGE 1200: texts are Unicode.
void writeCodePage(ByteBuffer &out);
void writeWindow1(ByteBuffer &out);
/// Dates count from 1899-12-30 (the 1900 date system).
void writeDateMode1900(ByteBuffer &out);
/// A 10-point Arial font, bold or regular.
void writeFont(ByteBuffer &out, bool bold);
void writeFormat(ByteBuffer &out, std::uint16_t formatIndex, const XlsString &code);
/// One of the style XFs every workbook starts with.
void writeStyleXf(ByteBuffer &out);
/// A cell XF using a font and a number format.
void writeCellXf(ByteBuffer &out, std::uint16_t fontIndex, std::uint16_t formatIndex);
/// The built-in "Normal" style on XF 0.
void writeNormalStyle(ByteBuffer &out);
/// A worksheet entry; returns the buffer offset of its stream-position
/// field, to be patched once the sheet's offset is known. Name of at most
/// 31 characters.
std::size_t writeBoundSheet(ByteBuffer &out, const XlsString &name);
/// Width of one column in 1/256 of the width of a '0' of the default font.
void writeColInfo(ByteBuffer &out, std::uint16_t column, std::uint16_t width);
void writeDimensions(ByteBuffer &out, std::uint32_t rowCount, std::uint16_t columnCount);
/// `frozen`: the panes are frozen (a PANE record follows).
void writeWindow2(ByteBuffer &out, bool selected, bool frozen = false);
/// The rows above `firstScrollingRow` frozen, no columns.
void writeFrozenRowsPane(ByteBuffer &out, std::uint16_t firstScrollingRow);
/// The sheet has an autofilter with a drop-down on each of `columnCount`
/// columns; the block itself is the sheet's _FilterDatabase name.
void writeAutoFilterInfo(ByteBuffer &out, std::uint16_t columnCount);
/// The workbook's own sheets as the book 3-D references point into.
void writeInternalSupBook(ByteBuffer &out, std::uint16_t sheetCount);
/// One reference per listed sheet, each to that single sheet of the book.
void writeExternSheet(ByteBuffer &out, const std::vector<std::uint16_t> &sheets);
/// The hidden built-in name _FilterDatabase of sheet `sheetIndex` (0-based)
/// over rows and columns given 0-based and inclusive, through the
/// EXTERNSHEET entry `externIndex`.
void writeFilterDatabaseName(ByteBuffer &out, std::uint16_t sheetIndex, std::uint16_t externIndex,
                             std::uint16_t lastRow, std::uint16_t lastColumn);

void writeNumber(ByteBuffer &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value);
void writeRk(ByteBuffer &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t rk);
void writeLabelSst(ByteBuffer &out, std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t index);

/// The compact RK encoding of a number when it has one that decodes to
/// exactly the same value: a 30-bit integer, or one hundredth of it (amounts
/// with cents). Writes `rk` and returns true, or returns false.
bool encodeRk(double value, std::uint32_t &rk);

/// COLINFO width for a column width in pixels at 96 dpi (the default
/// font's '0' being 7 pixels wide).
std::uint16_t columnWidthFromPixels(int pixels);

}  // namespace conferencia::spreadsheet::xls
