#pragma once
// A combo box that lists the rows of a query (one field shown, another as
// the key) and keeps a key value of its own: a key that no row has is kept
// and shows no text, as the company of the session may be missing from the
// list and is still what the search binds.

#include <QComboBox>
#include <QVariant>

#include <string>

namespace conferencia::db { class Query; }

namespace conferencia::consultation {

class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget *parent = nullptr);

    /// Fills the list from the open query's rows; keeps the key value.
    void loadRows(db::Query &query, const std::string &keyField, const std::string &listField);

    /// Selects the row with that key, or none (empty text) when no row has it.
    void setKeyValue(const QVariant &key);
    /// The chosen row's key, or the key set; invalid when there is none.
    QVariant keyValue() const { return key_; }

private:
    void selectKeyRow();
    QVariant key_;
};

}  // namespace conferencia::consultation
