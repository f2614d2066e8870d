#include "consultation/date_editor.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>

#include "platform/ui/control_texts.h"

namespace conferencia::consultation {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");

// Qt names the actions of an edit field's standard menu; the translation
// file names them by these identifiers.
struct MenuText {
    const char *action, *identifier;
};
constexpr MenuText kMenuTexts[] = {
    {"edit-undo", "EditorUndo"},   {"edit-redo", "EditorRedo"},     {"edit-cut", "EditorCut"},
    {"edit-copy", "EditorCopy"},   {"edit-paste", "EditorPaste"},   {"edit-delete", "EditorDelete"},
    {"select-all", "EditorSelectAll"},
};
}  // namespace

QMenu *DateEditor::createContextMenu() {
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        for (const MenuText &t : kMenuTexts) {
            if (action->objectName() != QLatin1String(t.action)) continue;
            // The shortcut Qt shows after a tab stays as it is.
            const QString text = action->text();
            const qsizetype tab = text.indexOf(QLatin1Char('\t'));
            const QString caption = ui::controlText(t.identifier, tab < 0 ? text : text.left(tab));
            action->setText(tab < 0 ? caption : caption + text.mid(tab));
        }
    }
    return menu;
}

void DateEditor::contextMenuEvent(QContextMenuEvent *event) {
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

void DateEditor::setDate(const QDate &date) { setText(date.toString(kFormat)); }

QString DateEditor::typedText() const {
    QString t = text();
    return t.remove(QLatin1Char('_')).trimmed();
}

}  // namespace conferencia::consultation
