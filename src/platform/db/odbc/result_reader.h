#pragma once
// Reads the result set of an executed ODBC statement into a RowSet, in
// blocks of rows with column-wise bound buffers.
//
// Types as on the embedded connection: on SQLite every value arrives as text
// and is typed as the embedded driver types it (the declared type of a table
// column, else the type the statement's translation gives the expression;
// a text is never a date by its form alone); elsewhere the column's SQL
// type decides: characters are texts, numbers numbers, DATE and TIMESTAMP
// date-times.

#include <cstddef>
#include <string>
#include <vector>

#include "odbc_handle.h"
#include "platform/db/row_set.h"
#include "platform/db/oracle/column_typing.h"

namespace conferencia::db::odbc {

/// How a column is read and typed; kept between attempts so that a text
/// longer than its buffer widens the buffer for the next one.
struct ColumnPlan {
    enum class Read {
        Utf8Text,
        WideText,
        Integer,
        IntegerText,  // an integer read as its digits: Oracle's driver has no SQL_C_SBIGINT
        Double,
        Timestamp,
    };
    enum class Declared { None, Date, Number, Text };  // SQLite only
    std::string name;
    Read read = Read::Utf8Text;
    Declared declared = Declared::None;
    oracle::ColumnTyping typing = oracle::ColumnTyping::ByValue;  // SQLite only: the declaration's, else the statement's
    FieldType type = FieldType::Unknown;  // fixed by the SQL type; Unknown on SQLite until read
    size_t textUnits = 0;                 // buffer length of a text, in characters
};

class ResultReader {
public:
    explicit ResultReader(Dialect dialect, size_t blockRows = 1024) : dialect_(dialect), blockRows_(blockRows) {}

    enum class Outcome {
        Complete,
        /// A text was longer than its buffer: close the cursor, execute the
        /// statement again and call read() again; the buffers are wider now.
        ExecuteAgain,
    };

    /// SQLite only: the translated statement's word on each result column
    /// (oracle::statementTypings); none by default.
    void setStatementTypings(std::vector<oracle::ColumnTyping> typings) { statementTypings_ = std::move(typings); }

    /// Reads every row of the statement's open result into `rows` (cleared first).
    Outcome read(const Handle &statement, RowSet &rows);

    /// Buffers beyond this many characters are not bound: such results are
    /// read one row at a time with SQLGetData.
    static constexpr size_t kMaxBoundTextUnits = 32 * 1024;

private:
    void describe(const Handle &statement);
    Outcome readBlocks(const Handle &statement, RowSet &rows);
    void readRowByRow(const Handle &statement, RowSet &rows);

    Dialect dialect_;
    size_t blockRows_;
    std::vector<ColumnPlan> plans_;
    std::vector<oracle::ColumnTyping> statementTypings_;
    bool rowByRow_ = false;
    int attempts_ = 0;
};

}  // namespace conferencia::db::odbc
