#pragma once
// How wide a result grid's column must be to show its cells whole.

#include <QFontMetrics>

namespace conferencia::grid {

class ResultModel;

/// Pixels of the widest shown cell text of `column`. Above `sampled` shown
/// rows, that many rows spread evenly over them are measured (with the
/// first and the last), so a million rows cost no more than a few.
int widestCellText(const ResultModel &model, int column, const QFontMetrics &metrics, int sampled = 100000);

}  // namespace conferencia::grid
