/*
 * Holds the text of a line edit to a day/month/year mask, converts it to and from QDate, and
 * serves a context menu of its own. The mask only demands digits, so a text counts as a date once
 * date() has parsed it. setDate() writes with the very format that date() reads.
 */
#include "consultation/date_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

#include "platform/ui/control_texts.h"

namespace conferencia::consultation {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
}  // namespace

QMenu *DateEditor::createContextMenu() {
    // Qt's own edit menu, built here so that each caption can come from the
    // translation of the controls' texts; the built-in captions are Qt's
    // (Portuguese through Qt's translations).
    auto *menu = new QMenu(this);
    const bool writable = !isReadOnly();
    const bool selected = hasSelectedText();
    auto add = [&](const char *identifier, const char *qtText, const QKeySequence &keys, bool enabled, auto slot) {
        // The identifier is both the lookup key and the object name; the Qt text, itself
        // translated, is the fallback. The shortcut goes behind a tab, which puts it in the menu's
        // shortcut column without binding a key.
        QString caption = ui::controlText(identifier, QLineEdit::tr(qtText));
        if (!keys.isEmpty()) caption += QLatin1Char('\t') + keys.toString(QKeySequence::NativeText);
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(identifier));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
    };
    add("EditorUndo", "&Undo", QKeySequence(QKeySequence::Undo), writable && isUndoAvailable(), &QLineEdit::undo);
    add("EditorRedo", "&Redo", QKeySequence(QKeySequence::Redo), writable && isRedoAvailable(), &QLineEdit::redo);
    menu->addSeparator();
    add("EditorCut", "Cu&t", QKeySequence(QKeySequence::Cut), writable && selected, &QLineEdit::cut);
    add("EditorCopy", "&Copy", QKeySequence(QKeySequence::Copy), selected, &QLineEdit::copy);
    add("EditorPaste", "&Paste", QKeySequence(QKeySequence::Paste), writable, &QLineEdit::paste);
    add("EditorDelete", "Delete", QKeySequence(), writable && selected, &QLineEdit::del);
    menu->addSeparator();
    add("EditorSelectAll", "Select All", QKeySequence(QKeySequence::SelectAll), !text().isEmpty(), &QLineEdit::selectAll);
    return menu;
}

void DateEditor::contextMenuEvent(QContextMenuEvent *event) {
    // exec() blocks until the menu closes, so the menu can be deleted on return; owned by the
    // field alone, the menus would pile up until the field is destroyed.
    std::unique_ptr<QMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

DateEditor::DateEditor(QWidget *parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

std::optional<QDate> DateEditor::date() const {
    const QDate parsed = QDate::fromString(text(), kFormat);
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

// An invalid QDate formats to an empty string, which leaves the mask blank.
void DateEditor::setDate(const QDate &date) { setText(date.toString(kFormat)); }

QString DateEditor::typedText() const {
    QString t = text();
    // An empty field gives "//", as the mask's slashes stay in the text.
    return t.remove(QLatin1Char('_')).trimmed();
}

}  // namespace conferencia::consultation
