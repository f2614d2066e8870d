#include "reconciliation/summary_cells.h"

#include "platform/db/query.h"
#include "platform/db/row_set.h"

namespace conferencia::reconciliation {

void setTextOrNull(db::RowSet &rows, db::Cell &cell, std::string_view value) {
    if (value.empty()) setNull(cell);
    else rows.setText(cell, value);
}

void setMoney(db::Cell &cell, Cents value) {
    cell.kind = db::Cell::Float;
    cell.d = toReais(value);
    cell.textLength = 0;
}

void setNull(db::Cell &cell) {
    cell.kind = db::Cell::Null;
    cell.i = 0;
    cell.textLength = 0;
}

void formatMoney(db::Query &query, std::initializer_list<const char *> fields) {
    for (const char *field : fields) query.fieldByName(field).setDisplayFormat(",0.00");
}

}  // namespace conferencia::reconciliation
