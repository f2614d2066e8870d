#pragma once
// Re-ordering by a clicked column title through the ORDER BY marker: the
// marker line and everything after it are replaced by the marker and a new
// ORDER BY line. Always ascending; a second click on the same title gives
// the same statement. The filter before the marker stays.

#include <string_view>

#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {

/// TF_PesquisaGlobal2 and TF_PesquisaGlobal5: removes the last line holding
/// the ORDER BY marker and every line after it (whatever they hold), then
/// appends the marker and "ORDER BY " with the field name between double
/// quotes, a double quote inside it doubled. Without any ORDER BY marker
/// nothing is removed and the two lines are appended.
StatementLines replaceOrder(const StatementLines &lines, std::string_view fieldName);

/// The consultation base window's CliqueTitulo: as replaceOrder, except that
/// a statement without the ORDER BY marker first receives the WHERE marker,
/// so it ends with exactly three new lines: WHERE marker, ORDER BY marker,
/// ORDER BY line. A statement with an ORDER BY clause of its own and no
/// marker thus gets a second ORDER BY, which the server rejects.
StatementLines replaceOrderForConsultation(const StatementLines &lines, std::string_view fieldName);

}  // namespace conferencia::lookup
