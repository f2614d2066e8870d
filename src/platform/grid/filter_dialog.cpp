#include "platform/grid/filter_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/grid/control_texts.h"
#include "platform/grid/result_table.h"

namespace conferencia::grid {

FilterDialog::FilterDialog(const ResultTable &table, int column, const QString &caption, const ControlTexts &texts,
                           QWidget *parent)
    : QDialog(parent), table_(table), column_(column) {
    setWindowTitle(texts.text(text_id::kFilterTitle).arg(caption));
    const auto col = static_cast<size_t>(column);
    values_ = table.distinctValues(col, kValueLimit, &truncated_);
    const ColumnFilter &current = table.filter(col);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(texts.text(text_id::kFilterValues), this));
    list_ = new QListWidget(this);
    auto *all = new QListWidgetItem(texts.text(text_id::kAll), list_);
    all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    bool allTicked = true;
    for (const FilterValue &v : values_) {
        QString shown = v.type == FilterValue::Type::Null ? texts.text(text_id::kEmpty)
                                                           : QString::fromStdString(table.valueText(col, v));
        auto *item = new QListWidgetItem(shown, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        bool ticked = current.rejectAll      ? false
                      : current.values.empty() ? !current.condition
                                               : std::binary_search(current.values.begin(), current.values.end(), v);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        allTicked = allTicked && ticked;
    }
    all->setCheckState(allTicked ? Qt::Checked : Qt::Unchecked);
    layout->addWidget(list_);
    if (truncated_) layout->addWidget(new QLabel(texts.text(text_id::kTooManyValues).arg(kValueLimit), this));

    layout->addWidget(new QLabel(texts.text(text_id::kCondition), this));
    condition_ = new QLineEdit(this);
    if (current.condition) condition_->setText(QString::fromStdString(current.condition->typedText));
    layout->addWidget(condition_);
    problem_ = new QLabel(this);
    problem_->setStyleSheet(QStringLiteral("color: #B00000"));
    problem_->setWordWrap(true);
    problem_->setVisible(false);
    // "Condição inválida para esta coluna." leads the reason: "...: escreva
    // um valor como 40.000,00".
    invalidCondition_ = texts.text(text_id::kInvalidCondition);
    if (invalidCondition_.endsWith(QLatin1Char('.'))) invalidCondition_.chop(1);
    layout->addWidget(problem_);

    auto *buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(texts.text(text_id::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(texts.text(text_id::kCancel), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (item == list_->item(0)) allToggled();
    });
    connect(condition_, &QLineEdit::textChanged, this, &FilterDialog::validate);
    validate();
    resize(320, 420);
}

void FilterDialog::allToggled() {
    if (updating_) return;
    updating_ = true;
    Qt::CheckState state = list_->item(0)->checkState();
    for (int i = 1; i < list_->count(); ++i) list_->item(i)->setCheckState(state);
    updating_ = false;
}

ConditionReading FilterDialog::reading() const {
    const auto column = static_cast<size_t>(column_);
    return readCondition(condition_->text().toStdString(), table_.kind(column), table_.separators(),
                         table_.format(column));
}

void FilterDialog::validate() {
    const ConditionReading r = reading();
    const bool valid = r.problem.empty();
    problem_->setText(valid ? QString() : invalidCondition_ + QStringLiteral(": ") + QString::fromStdString(r.problem));
    problem_->setVisible(!valid);
    ok_->setEnabled(valid);
}

ColumnFilter FilterDialog::filter() const {
    ColumnFilter f;
    if (!condition_->text().trimmed().isEmpty()) {
        f.condition = reading().condition;
        return f;
    }
    bool allTicked = !truncated_;
    for (size_t i = 0; i < values_.size(); ++i) {
        if (list_->item(static_cast<int>(i) + 1)->checkState() == Qt::Checked) f.values.push_back(values_[i]);
        else allTicked = false;
    }
    if (allTicked) f.values.clear();
    else if (f.values.empty()) f.rejectAll = true;
    return f;
}

}  // namespace conferencia::grid
