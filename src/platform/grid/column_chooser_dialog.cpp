#include "platform/grid/column_chooser_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/grid/control_texts.h"

namespace conferencia::grid {

ColumnChooserDialog::ColumnChooserDialog(std::vector<Column> columns, const ControlTexts &texts, QWidget *parent)
    : QDialog(parent), columns_(std::move(columns)) {
    setWindowTitle(texts.text(text_id::kChooseColumnsTitle));
    list_ = new QListWidget(this);
    for (const Column &c : columns_) {
        auto *item = new QListWidgetItem(c.caption, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(c.shown ? Qt::Checked : Qt::Unchecked);
    }
    message_ = new QLabel(texts.text(text_id::kKeepOneColumn), this);
    message_->setStyleSheet(QStringLiteral("color: #B00000;"));
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->button(QDialogButtonBox::Ok)->setText(texts.text(text_id::kOk));
    buttons_->button(QDialogButtonBox::Cancel)->setText(texts.text(text_id::kCancel));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemChanged, this, [this] { checkChoice(); });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(message_);
    layout->addWidget(buttons_);
    checkChoice();
}

void ColumnChooserDialog::checkChoice() {
    bool any = false;
    for (int i = 0; i < list_->count(); ++i) any = any || list_->item(i)->checkState() == Qt::Checked;
    message_->setVisible(!any);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(any);
}

std::vector<ColumnChooserDialog::Column> ColumnChooserDialog::columns() const {
    std::vector<Column> out = columns_;
    for (size_t i = 0; i < out.size(); ++i) out[i].shown = list_->item(static_cast<int>(i))->checkState() == Qt::Checked;
    return out;
}

}  // namespace conferencia::grid
