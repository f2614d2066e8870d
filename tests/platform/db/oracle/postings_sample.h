#pragma once
// A few postings to group and aggregate, as the WITH query LANC to put before
// a SELECT.

#include <string>

namespace conferencia::testing {

// Five postings of two accounts; one without a branch, so a detail row
// with NULL stands beside the subtotal GROUPING tells apart.
inline const std::string kLancamentos =
    "with lanc as ("
    " select '1.1' conta, 'SP' filial, 'D' natureza, 10 valor from dual union all"
    " select '1.1', 'RJ', 'C', 5 from dual union all"
    " select '1.1', 'SP', 'D', 2.5 from dual union all"
    " select '2.1', 'SP', 'C', 7 from dual union all"
    " select '2.1', null, 'D', 1 from dual) ";

}  // namespace conferencia::testing
