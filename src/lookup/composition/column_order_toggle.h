#pragma once
// The text rewrite of OrdenarPorColuna: re-ordering a statement that carries
// no markers, by splitting it at its first "where" and first "order by", with
// the direction toggling between ascending and descending on repeated clicks
// on the same column.

#include <string>
#include <string_view>

#include "lookup/composition/statement_text.h"

namespace conferencia::lookup {

inline constexpr std::string_view kAscendingMark = " ASC /* ORDER ASC */";
inline constexpr std::string_view kDescendingMark = " DESC /* ORDER DESC */";

struct ColumnOrderRewrite {
    /// The new statement, to be set as the query's only line.
    std::string newText;
    /// The statement as it was, to be put back when the new one is rejected.
    StatementLines previousLines;
};

/// T is the statement joined with a line break after every line. The first
/// "where" and the first "order by" of T (letters A to Z compared in lower
/// case, wherever they stand: inside a name, a quoted text or a subquery
/// too) split it into
///   head   - the text before "where", else before "order by", else all of T;
///   filter - from the second character after "where" up to just before
///            "order by", or to the end of T without its final line break;
///   order  - from the second character after "order by" to the end of T
///            without its final line break.
/// The new text is the head, then " where " and the trimmed filter when the
/// filter is not empty, then " order by ", the quoted field and the
/// direction mark, unless the order part is exactly the quoted field (then no
/// ordering at all). The direction is descending exactly when T contains
/// " order by <quoted field> ASC /* ORDER ASC */", so successive clicks
/// alternate ASC, DESC, ASC.
///
/// An "order by" before the first "where" leaves the filter empty, so the
/// filter is dropped; the caller runs whatever results and restores
/// `previousLines` when the database rejects it ("Erro no filtro!").
ColumnOrderRewrite rewriteColumnOrder(const StatementLines &lines, std::string_view fieldName);

}  // namespace conferencia::lookup
