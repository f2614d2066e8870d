#pragma once

#include <vector>

namespace conferencia::report {

// What a printed column needs: the width of its widest text, and the least
// it may be given (its natural width for figures and dates, which are never
// cut; less for free text, which is cut with "…").
struct ColumnNeed {
    double natural = 0;
    double minimum = 0;
};

// Widths for columns sharing `available`: every natural width when they fit,
// the room left over spread in proportion; otherwise the columns that may
// shrink give up width in proportion to what they can spare, and only when
// that is not enough are all scaled down alike.
std::vector<double> fitColumns(const std::vector<ColumnNeed> &needs, double available);

}  // namespace conferencia::report
