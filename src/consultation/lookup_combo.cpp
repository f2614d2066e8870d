/*
 * Fills the combo from a query and keeps the chosen key in key_, apart from the selected row, so
 * that reloading the rows or setting a key they lack does not lose it.
 */
#include "consultation/lookup_combo.h"

#include <QSignalBlocker>

#include "platform/db/query.h"

namespace conferencia::consultation {

LookupComboBox::LookupComboBox(QWidget *parent) : QComboBox(parent) {
    setEditable(false);
    // activated fires only on the user's choice, so selecting a row in code leaves key_ alone.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) key_ = itemData(index);
    });
}

void LookupComboBox::loadRows(db::Query &query, const std::string &keyField, const std::string &listField) {
    const QSignalBlocker block(this);
    clear();
    auto &key = query.fieldByName(keyField);
    auto &list = query.fieldByName(listField);
    for (query.first(); !query.eof(); query.next())
        addItem(QString::fromStdString(list.asString()), key.isNull() ? QVariant() : QVariant(key.asFloat()));
    query.first();
    selectKeyRow();
}

void LookupComboBox::setKeyValue(const QVariant &key) {
    key_ = key;
    const QSignalBlocker block(this);
    selectKeyRow();
}

void LookupComboBox::selectKeyRow() {
    int found = -1;
    // Without a valid key no row is selected; among equal keys the first row wins.
    if (key_.isValid())
        for (int i = 0; i < count() && found < 0; ++i)
            if (itemData(i).isValid() && itemData(i).toDouble() == key_.toDouble()) found = i;
    setCurrentIndex(found);
}

}  // namespace conferencia::consultation
