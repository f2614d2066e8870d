#pragma once
// The check of items open at the base date but issued before the period:
// one small statement per list, made from the list's own statement with its
// period test turned into "before the first day" and wrapped in a count,
// a sum of the open value and the earliest date, so it keeps every other
// condition of the list (open at the base date, the company, the joins).
// Parameters are bound by name as the tabs bind them. Qt-free.

#include <string>
#include <vector>

#include "consultation/consultation_tabs.h"
#include "reconciliation/earlier_items.h"

namespace conferencia::db { class Query; }

namespace conferencia::consultation {

/// The check's statement of list `list` (1..7): one row, QUANTIDADE, VALOR
/// and PRIMEIRA (the earliest date the list's period tests).
const std::vector<std::string> &earlierItemsStatement(int list);

/// Puts the statement of `list` on `query` and binds the inputs it names.
void prepareEarlierItemsQuery(db::Query &query, int list, const SearchInputs &inputs);

/// The one row of an opened check query.
reconciliation::EarlierList readEarlierList(db::Query &query);

/// Runs the seven checks on `connection`, one after another.
reconciliation::EarlierItems findEarlierItems(const SearchInputs &inputs, const std::string &connection);

}  // namespace conferencia::consultation
