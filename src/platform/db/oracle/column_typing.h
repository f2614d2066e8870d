#pragma once
// How a result column of the embedded database is typed: by its declared
// type when it is a table's column, otherwise by what the statement's
// translation says of its expression. A text is a date only where one of
// the two says the column holds dates; its form alone never makes it one.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/db/driver.h"
#include "platform/db/oracle/translator.h"

namespace conferencia::oracle {

enum class ColumnTyping : unsigned char {
    ByValue,       // nothing tells: numbers are numbers, texts texts
    Text,
    Number,
    Date,          // texts in the stored form 'yyyy-mm-dd hh:mm:ss' are dates
    NumberOrDate,  // numbers, or dates in the stored form
};

/// A table column's declared type as the server declares them ("DATE",
/// "NUMBER(15,2)", "VARCHAR2(40)"); ByValue for a null declaration.
ColumnTyping declaredTyping(const char *declared);

/// The statement's word on each of `count` result columns; binds on their
/// own take the type of the value bound (`params`).
std::vector<ColumnTyping> statementTypings(const TranslatedStatement &statement, std::size_t count,
                                           const db::NamedParams &params);

/// The declaration decides where there is one, the statement elsewhere.
inline ColumnTyping columnTyping(ColumnTyping declared, const std::vector<ColumnTyping> &statement, std::size_t column) {
    if (declared != ColumnTyping::ByValue) return declared;
    return column < statement.size() ? statement[column] : ColumnTyping::ByValue;
}

inline bool textMayBeDate(ColumnTyping t) { return t == ColumnTyping::Date || t == ColumnTyping::NumberOrDate; }

/// The type a column is announced with before its values are read.
db::FieldType announcedType(ColumnTyping t);

/// The column's type once every value has been seen: whether numbers, dates
/// (stored-form texts read as dates) and other texts came.
db::FieldType decidedType(ColumnTyping t, bool sawNumber, bool sawDate, bool sawOtherText);

}  // namespace conferencia::oracle
