/*
 * Builds the column list, operator list, word box and case-mode buttons, and reads them back as
 * one SearchRequest. The column list starts empty because its entries depend on the statement a
 * dialog opens. Nothing is cached: request() reads the widgets at the moment of the call.
 */
#include "lookup/dialogs/search_panel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace conferencia::lookup {

SearchControls SearchControls::create(QWidget *parent, const std::array<std::string_view, 9> &operators) {
    SearchControls c{};
    c.ComboBox1 = new QComboBox(parent);
    c.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    c.ComboBox1->setMaxVisibleItems(16);
    c.ComboBox2 = new QComboBox(parent);
    c.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (std::string_view name : operators)
        c.ComboBox2->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    c.Word_Search = new QLineEdit(parent);
    c.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    c.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), parent);
    c.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // The three buttons share a parent, so Qt keeps them exclusive and checking another one clears
    // this one.
    c.RadioMaiuscula->setChecked(true);
    c.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), parent);
    c.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    c.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), parent);
    c.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    return c;
}

SearchRequest SearchControls::request() const {
    SearchRequest r;
    if (ComboBox1->currentIndex() >= 0) r.column = ComboBox1->currentText().toStdString();
    if (ComboBox2->currentIndex() >= 0) r.operatorName = ComboBox2->currentText().toStdString();
    // Identico is the remaining case, taken when neither of the other two is checked.
    r.caseMode = RadioMaiuscula->isChecked()   ? CaseMode::Maiusculas
                 : RadioMinuscula->isChecked() ? CaseMode::Minusculas
                                               : CaseMode::Identico;
    r.word = Word_Search->text().toStdString();
    return r;
}

void SearchControls::selectPosition(QComboBox *list, int position) {
    // In a list of 9, position 3 selects index 2, while 0 or 10 gives -1. That clears any earlier
    // selection, and request() then leaves the corresponding name unset.
    list->setCurrentIndex(position >= 1 && position <= list->count() ? position - 1 : -1);
}

}  // namespace conferencia::lookup
