#pragma once
// Copies of a stored statement, each with one condition changed: a
// comparison turned to its neighbour (> and >=, < and <=, = and <>), IS NULL
// turned to IS NOT NULL, a BETWEEN losing one of its ends, an AND-ed term
// made true (1=1) or an OR-ed term made false (1=0), an outer-join mark (+)
// removed, a DECODE always or never taking its branch, an NVL without its
// default. Comments are left
// alone; the lines are rejoined with line breaks as the window sends them.

#include <string>
#include <vector>

namespace conferencia::testing {

struct StatementMutant {
    /// "L24 '>' to '>=' in «(t.data_baixa > :data_base)»": the 1-based line,
    /// the change and the term it sits in, blanks collapsed.
    std::string description;
    std::vector<std::string> lines;
};

std::vector<StatementMutant> statementMutants(const std::vector<std::string> &lines);

}  // namespace conferencia::testing
