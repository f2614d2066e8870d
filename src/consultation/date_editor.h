#pragma once
// A date field typed through the mask "dd/MM/yyyy", for the consultation's
// filter panel. Unlike a spin-box date editor it can be left empty or hold
// an impossible date; date() tells, so the window can say so before running.

#include <QDate>
#include <QLineEdit>

class QMenu;

#include <optional>

namespace conferencia::consultation {

class DateEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEditor(QWidget *parent = nullptr);

    /// The typed date; nullopt when the field is empty, incomplete or names
    /// a day that does not exist (31/02/2024).
    std::optional<QDate> date() const;
    void setDate(const QDate &date);
    /// The text as typed, without the mask's blanks.
    QString typedText() const;

    /// The field's context menu (Qt's standard entries, their captions from
    /// the translation of the controls' texts where it has them: EditorUndo,
    /// EditorRedo, EditorCut, EditorCopy, EditorPaste, EditorDelete,
    /// EditorSelectAll); the caller owns it.
    QMenu *createContextMenu();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

}  // namespace conferencia::consultation
