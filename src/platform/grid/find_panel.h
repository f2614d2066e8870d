#pragma once
// The find bar of a result grid (Ctrl+F): "Localizar:" and a text field.
// What is typed narrows the grid's rows a moment after the typing stops;
// Esc or the close button empties the field and hides the bar.

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace conferencia::grid {

class ControlTexts;

class FindPanel : public QWidget {
    Q_OBJECT
public:
    FindPanel(const ControlTexts &texts, QWidget *parent = nullptr);

    /// Shows the bar and puts the cursor in the field, its text selected.
    void open();
    /// Empties the field (reported at once) and hides the bar.
    void close();
    QString text() const;
    QLineEdit *field() const { return field_; }
    /// The texts follow the translation of the controls' texts as it is now.
    void retranslate(const ControlTexts &texts);

signals:
    /// The text to find changed (empty: show every row).
    void findTextChanged(const QString &text);
    /// The bar was closed; the focus may go back to the rows.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *label_;
    QLineEdit *field_;
    QToolButton *closeButton_;
    QTimer *pause_;
    QString reported_;
};

}  // namespace conferencia::grid
