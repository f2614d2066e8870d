#pragma once
// How a result grid shows one of its query's fields.

#include <QString>
#include <Qt>

namespace conferencia::grid {

struct GridColumn {
    QString caption;
    /// Result field, matched without regard to case.
    QString fieldName;
    /// Pixels; 0 takes the grid's default of 64.
    int width = 0;
    Qt::Alignment headerAlignment = Qt::AlignCenter;
    /// Footer shows the sum of the shown rows in the field's display format
    /// (",0.00" when the field has none); the values are added as they
    /// are and rounded only for display.
    bool footerSum = false;
    /// Texts longer than this many characters are cut in the cells (the
    /// export keeps them whole); 0 shows them whole.
    int maxDisplayLength = 0;
};

}  // namespace conferencia::grid
