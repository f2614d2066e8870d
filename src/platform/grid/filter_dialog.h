#pragma once
// The filter of one column: tick values from the column's distinct values
// or type a condition, read as the grid shows the column's values (its
// regional separators and display format). A condition that does not read
// says why under the field and keeps OK disabled. The result is read with
// filter() after accept.

#include <QDialog>

#include "platform/grid/column_filter.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace conferencia::grid {

class ControlTexts;
class ResultTable;

class FilterDialog : public QDialog {
    Q_OBJECT
public:
    /// Lists at most kValueLimit distinct values of `column`, ticked as the
    /// current filter has them (all when the column is not filtered).
    FilterDialog(const ResultTable &table, int column, const QString &caption, const ControlTexts &texts,
                 QWidget *parent = nullptr);

    static constexpr size_t kValueLimit = 5000;

    /// The filter chosen: a condition when one was typed, else the ticked
    /// values (no filter when every value is ticked).
    ColumnFilter filter() const;

    QListWidget *valueList() const { return list_; }
    QLineEdit *conditionEdit() const { return condition_; }
    QPushButton *okButton() const { return ok_; }
    /// Why the typed condition is refused; hidden while it reads.
    QLabel *problemLabel() const { return problem_; }

private:
    void allToggled();
    void validate();
    ConditionReading reading() const;

    const ResultTable &table_;
    int column_;
    std::vector<FilterValue> values_;
    bool truncated_ = false;
    QListWidget *list_;
    QLineEdit *condition_;
    QLabel *problem_;
    QString invalidCondition_;
    QPushButton *ok_;
    bool updating_ = false;
};

}  // namespace conferencia::grid
