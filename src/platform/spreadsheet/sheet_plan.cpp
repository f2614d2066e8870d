#include "platform/spreadsheet/sheet_plan.h"

#include <algorithm>

#include "platform/spreadsheet/sheet_names.h"

namespace conferencia::spreadsheet {

std::vector<FooterCell> effectiveFooter(const SheetSource &source) {
    std::vector<FooterCell> footer = source.footer();
    footer.resize(std::min(footer.size(), source.columns().size()));
    bool any = std::any_of(footer.begin(), footer.end(), [](const FooterCell &cell) { return cell.present; });
    if (!any) footer.clear();
    return footer;
}

std::size_t totalRows(const std::vector<const SheetSource *> &sources) {
    std::size_t total = 0;
    for (const SheetSource *source : sources) total += source->rowCount();
    return total;
}

std::vector<SheetPart> planTable(const SheetSource &source, std::size_t index, std::size_t rowsPerSheet,
                                 SheetNames &names) {
    const std::size_t capacity = rowsPerSheet - 1;  // the header takes one row
    const std::string wanted = source.sheetName();
    std::vector<FooterCell> footer = effectiveFooter(source);
    const std::size_t footerRows = footer.empty() ? 0 : 1;
    std::size_t next = 0;
    std::size_t remaining = source.rowCount();
    std::vector<SheetPart> parts;
    for (std::size_t part = 1;; ++part) {
        SheetPart sheet;
        sheet.source = index;
        sheet.name = names.claim(wanted, part);
        sheet.firstRow = next;
        bool last = remaining + footerRows <= capacity;
        // A full last sheet would leave no room for the footer: leave
        // at least one row for a further sheet, so the footer stays
        // below data.
        sheet.rowCount = last ? remaining : std::min(capacity, remaining - 1);
        if (last) sheet.footer = std::move(footer);
        next += sheet.rowCount;
        remaining -= sheet.rowCount;
        parts.push_back(std::move(sheet));
        if (last) break;
    }
    return parts;
}

std::vector<SheetPart> planSheets(const std::vector<const SheetSource *> &sources, std::size_t rowsPerSheet) {
    SheetNames names;
    std::vector<SheetPart> parts;
    for (std::size_t index = 0; index < sources.size(); ++index)
        for (SheetPart &part : planTable(*sources[index], index, rowsPerSheet, names)) parts.push_back(std::move(part));
    return parts;
}

}  // namespace conferencia::spreadsheet
