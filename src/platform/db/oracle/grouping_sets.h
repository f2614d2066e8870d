#pragma once
// The grouping sets of a GROUP BY with ROLLUP, CUBE or GROUPING SETS, as the
// translation writes them: every source row joined to a table of set
// numbers (ORA_GS.N), grouped by the set number and by each grouping
// expression where its set has it, NULL elsewhere. One SELECT, so HAVING,
// ORDER BY, DISTINCT and the aggregates keep their meaning.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/oracle/item_tree.h"

namespace conferencia::oracle {

struct GroupingPlan {
    struct Expression {
        Items items;
        std::string text;        // normalized
        std::string columnName;  // last name of a bare column, else empty
    };
    std::vector<Expression> expressions;      // distinct, in the order written
    std::vector<std::vector<bool>> sets;      // per set: which expressions it groups by
    /// The GROUP BY has an extension: it is written anew and the set table joined.
    bool rewritten = false;

    /// The expression written `text` (or the bare column of that last name); npos when none.
    std::size_t find(const std::string &text, const std::string &columnName) const;
    /// True when some set leaves expression `e` out.
    bool partial(std::size_t e) const;
    /// The numbers of the sets that group by `e`, comma-separated.
    std::string setsWith(std::size_t e) const;
};

}  // namespace conferencia::oracle
