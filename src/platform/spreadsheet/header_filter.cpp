#include "platform/spreadsheet/header_filter.h"

namespace conferencia::spreadsheet {

HeaderFilter headerFilter(std::size_t columnCount, const SheetPart &part) {
    if (columnCount == 0) return {};
    return {true, part.rowCount, columnCount - 1};
}

std::string cellReference(std::size_t row, std::size_t column, bool absolute) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    const char *dollar = absolute ? "$" : "";
    return dollar + letters + dollar + std::to_string(row + 1);
}

std::string rangeReference(const HeaderFilter &filter, bool absolute) {
    return cellReference(0, 0, absolute) + ":" + cellReference(filter.lastRow, filter.lastColumn, absolute);
}

}  // namespace conferencia::spreadsheet
