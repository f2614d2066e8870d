#include "cli/cell_text.h"

#include <cmath>

#include "platform/db/date_time.h"
#include "platform/db/query.h"

namespace conferencia::cli {

std::string nonTextCellText(const db::Cell &cell, char decimalMark) {
    switch (cell.kind) {
        case db::Cell::Integer: return std::to_string(cell.i);
        case db::Cell::Float: {
            std::string text = db::formatNumber(cell.d);
            for (char &c : text)
                if (c == '.') c = decimalMark;
            return text;
        }
        case db::Cell::DateTime:
            // A value without time of day is a date.
            return cell.d == std::floor(cell.d) ? db::formatIsoDate(cell.d) : db::formatIso(cell.d);
        case db::Cell::Null:
        case db::Cell::Text: break;
    }
    return {};
}

}  // namespace conferencia::cli
