#pragma once
// The workbook globals substream: fonts, number formats, cell formats
// (XF), the sheet list and the shared strings. Also tells the sheets which
// XF index each cell style uses.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/spreadsheet/cell_style.h"
#include "platform/spreadsheet/header_filter.h"
#include "platform/spreadsheet/xls/byte_buffer.h"
#include "platform/spreadsheet/xls/shared_strings.h"

namespace conferencia::spreadsheet::xls {

/// XF index of a cell style, bold for the header and footer rows.
std::uint16_t xfIndex(CellStyle style, bool bold);

/// The globals substream, from BOF to EOF, for sheets whose BOF records lie
/// at `sheetOffsets` counted from the end of the globals. Throws IoError
/// when an offset passes what the sheet list can point to. `filters` holds
/// each sheet's autofilter block (or none), written as its _FilterDatabase.
ByteBuffer buildWorkbookGlobals(const std::vector<std::string> &sheetNames,
                                const std::vector<std::uint64_t> &sheetOffsets, const SharedStrings &strings,
                                const std::vector<HeaderFilter> &filters = {});

}  // namespace conferencia::spreadsheet::xls
