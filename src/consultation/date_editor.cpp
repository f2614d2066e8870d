#include "consultation/date_editor.h"

namespace conferencia::consultation {

namespace {
const QString kFormat = QStringLiteral("dd/MM/yyyy");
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
