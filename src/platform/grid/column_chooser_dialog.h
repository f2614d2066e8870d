#pragma once
// "Escolher colunas": a list of a grid's columns in the order shown, each
// with a box that shows or hides it. At least one column stays shown.

#include <QDialog>
#include <QString>

#include <vector>

class QDialogButtonBox;
class QLabel;
class QListWidget;

namespace conferencia::grid {

class ControlTexts;

class ColumnChooserDialog : public QDialog {
    Q_OBJECT
public:
    struct Column {
        int logicalIndex = 0;
        QString caption;
        bool shown = true;
    };
    /// `columns` in the order the grid shows them.
    ColumnChooserDialog(std::vector<Column> columns, const ControlTexts &texts, QWidget *parent = nullptr);

    /// The columns with the user's choice, in the order given.
    std::vector<Column> columns() const;

    QListWidget *list() const { return list_; }
    QDialogButtonBox *buttons() const { return buttons_; }
    QLabel *message() const { return message_; }

private:
    void checkChoice();

    std::vector<Column> columns_;
    QListWidget *list_;
    QLabel *message_;
    QDialogButtonBox *buttons_;
};

}  // namespace conferencia::grid
