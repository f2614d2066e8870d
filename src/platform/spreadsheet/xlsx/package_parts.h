#pragma once
// The small fixed parts of an XLSX package: content types, relationships,
// the workbook with its sheet list, and the styles every sheet refers to.

#include <string>
#include <vector>

namespace conferencia::spreadsheet::xlsx {

/// The part name of the `index`-th sheet (0-based): "xl/worksheets/sheet1.xml" ...
std::string sheetPartName(std::size_t index);

std::string contentTypesXml(std::size_t sheetCount);
std::string packageRelationshipsXml();
/// `sheetNames` are the final, acceptable names. `filters` gives each
/// sheet's autofilter block ("$A$1:$F$11", empty for none), named
/// _xlnm._FilterDatabase on its sheet as spreadsheet programs expect.
std::string workbookXml(const std::vector<std::string> &sheetNames, const std::vector<std::string> &filters = {});
std::string workbookRelationshipsXml(std::size_t sheetCount);
/// Cell formats in CellStyle order, first plain, then bold: the style index
/// of a cell is its CellStyle, plus kCellStyleCount when bold.
std::string stylesXml();

}  // namespace conferencia::spreadsheet::xlsx
