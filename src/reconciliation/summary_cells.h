#pragma once
// Cells of the summary's tables held in memory: an empty text is NULL, as
// the grids and sheets show it; amounts are reais from cents, shown ",0.00".

#include <initializer_list>
#include <string_view>

#include "reconciliation/money.h"

namespace conferencia::db {
struct Cell;
class Query;
class RowSet;
}  // namespace conferencia::db

namespace conferencia::reconciliation {

void setTextOrNull(db::RowSet &rows, db::Cell &cell, std::string_view value);
void setMoney(db::Cell &cell, Cents value);
void setNull(db::Cell &cell);
/// The display format of amounts on `fields` of an open query.
void formatMoney(db::Query &query, std::initializer_list<const char *> fields);

}  // namespace conferencia::reconciliation
