#include "platform/report/column_fit.h"

#include <algorithm>

namespace conferencia::report {

std::vector<double> fitColumns(const std::vector<ColumnNeed> &needs, double available) {
    std::vector<double> widths;
    widths.reserve(needs.size());
    double natural = 0, minimum = 0;
    for (const ColumnNeed &n : needs) {
        natural += n.natural;
        minimum += std::min(n.minimum, n.natural);
    }
    if (needs.empty() || available <= 0) return std::vector<double>(needs.size(), 0);
    if (natural <= available) {
        const double scale = natural > 0 ? available / natural : 0;
        for (const ColumnNeed &n : needs) widths.push_back(natural > 0 ? n.natural * scale : available / needs.size());
        return widths;
    }
    if (minimum <= available) {
        // Each shrinkable column gives the same share of what it can spare.
        const double spare = natural - minimum;
        const double keep = spare > 0 ? (available - minimum) / spare : 0;
        for (const ColumnNeed &n : needs) {
            const double least = std::min(n.minimum, n.natural);
            widths.push_back(least + (n.natural - least) * keep);
        }
        return widths;
    }
    const double scale = minimum > 0 ? available / minimum : 0;
    for (const ColumnNeed &n : needs) widths.push_back(std::min(n.minimum, n.natural) * scale);
    return widths;
}

}  // namespace conferencia::report
