#pragma once
// A statement on a named connection, with its parameters and, once opened,
// its rows and fields.
//
// The statement is a list of lines (an entry may itself hold line breaks)
// sent joined with line breaks. Parameters are found at every ":name" outside
// quotes and comments, one entry per place; binding a name binds every place,
// names compared without regard to case. Editing the statement closes the
// query and keeps the values of parameters whose names remain.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forward_row.h"
#include "row_set.h"
#include "value.h"

namespace conferencia::db {

class Database;
class Query;

/// One place of a parameter in the statement.
class Param {
public:
    Param(std::string name, FieldType type) : name_(std::move(name)), value_(ParamValue::null(type)) {}
    const std::string &name() const { return name_; }
    FieldType dataType() const { return value_.type; }
    bool isBound() const { return bound_; }
    bool isNull() const { return value_.isNull; }
    const ParamValue &value() const { return value_; }
    void setValue(ParamValue value) { value_ = std::move(value); bound_ = true; }

private:
    std::string name_;
    ParamValue value_;
    bool bound_ = false;
};

/// A column of the open result, read at the query's current row.
class Field {
public:
    Field(Query &query, size_t index) : query_(&query), index_(index) {}

    const std::string &fieldName() const;
    size_t index() const { return index_; }
    FieldType dataType() const;

    bool isNull() const;
    /// Text of the value: numbers with "." and no grouping, dates through the
    /// layer's date formatter; null gives "".
    std::string asString() const;
    /// Numbers as they are, texts converted when they hold a number (else a
    /// usage error), dates as their day count; null gives 0.
    double asFloat() const;
    /// Rounded to the nearest integer; null gives 0.
    int64_t asInteger() const;
    DateTime asDateTime() const;

    /// Display format of the field (",0.00" for money); set anew after every
    /// opening since fields are created at each opening.
    const std::string &displayFormat() const;
    void setDisplayFormat(std::string format);

private:
    const Cell &cell() const;
    Query *query_;
    size_t index_;
};

class Query {
public:
    explicit Query(std::string databaseName = "Data_Base");
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    const std::string &databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name);

    // --- statement lines ---
    const std::vector<std::string> &sql() const { return lines_; }
    std::string sqlText() const;  // the lines joined with "\n"
    void setSql(std::vector<std::string> lines);
    void setSqlText(std::string text);  // one entry
    void addSqlLine(std::string line);
    void insertSqlLine(size_t index, std::string line);
    void deleteSqlLine(size_t index);
    void clearSql();

    // --- parameters, one per place ---
    size_t paramCount() const { return params_.size(); }
    Param &param(size_t index) { return params_.at(index); }
    const std::vector<Param> &params() const { return params_; }
    bool hasParam(std::string_view name) const;
    /// Binds every place of the name; a name the statement lacks is a usage error.
    void bind(std::string_view name, ParamValue value);
    void bindText(std::string_view name, std::string value) { bind(name, ParamValue::ofText(std::move(value))); }
    void bindFloat(std::string_view name, double value) { bind(name, ParamValue::ofFloat(value)); }
    void bindInteger(std::string_view name, int64_t value) { bind(name, ParamValue::ofInteger(value)); }
    void bindDate(std::string_view name, DateTime value) { bind(name, ParamValue::ofDate(value)); }
    void bindDateTime(std::string_view name, DateTime value) { bind(name, ParamValue::ofDateTime(value)); }

    // --- running ---
    /// Runs the statement and fetches its rows; the after-open handler runs
    /// then. Opening an open query does nothing.
    void open();
    /// Opens the query on rows made in memory instead of a statement's
    /// (closing it first); no connection is involved. The after-open
    /// handler runs as for open().
    void openRows(RowSet rows);
    /// Runs the statement on `session` and returns its rows, the query
    /// itself left closed: for another thread, on a connection of its own
    /// (the query's own connection stays with its thread). The rows are
    /// then given to openFetched() on the query's thread.
    RowSet fetchOn(Database &session);
    /// Opens the query on rows fetchOn() brought, as open() would have
    /// opened it on its own connection (closed with that connection).
    void openFetched(RowSet rows);
    void close();
    /// Runs a statement that returns no rows (or ignores its rows).
    void execSql();
    /// Runs the statement once, whatever it is: true when it returned rows
    /// (the query is then open), false when it touched rows (rowsAffected()).
    bool execute();
    /// Runs the statement and hands its rows to `receiver` as they are
    /// read, without keeping them: true when it returned rows, false when it
    /// touched rows (rowsAffected()). The query stays closed.
    bool executeForward(RowReceiver &receiver);
    bool active() const { return active_; }
    int64_t rowsAffected() const { return rowsAffected_; }

    std::function<void(Query &)> afterOpen;

    // --- rows ---
    size_t recordCount() const { return rows_.rowCount(); }
    bool isEmpty() const { return recordCount() == 0; }
    void first() { current_ = 0; }
    void next() { if (current_ < recordCount()) ++current_; }
    void prior() { if (current_ > 0) --current_; }
    bool eof() const { return current_ >= recordCount(); }
    /// 0-based current row; recordCount() when past the last.
    size_t recNo() const { return current_; }
    void setRecNo(size_t row);

    // --- fields ---
    size_t fieldCount() const { return fields_.size(); }
    Field &field(size_t index);
    /// By name without regard to case; a usage error naming the field when absent.
    Field &fieldByName(std::string_view name);
    Field *findField(std::string_view name);

    /// The fetched rows, for views that read them directly.
    const RowSet &rows() const { return rows_; }

private:
    friend class Field;
    void requireActive(const char *what) const;
    void statementEdited();
    void wipeSql() noexcept;
    Database &database();
    std::vector<std::pair<std::string, ParamValue>> namedValues() const;
    bool run(bool wantRows, bool requireRows);
    /// Runs the statement on `db`, its rows (when it returns any and `rows`
    /// is given) into `rows`: true when it filled them.
    bool runOn(Database &db, RowSet *rows, bool requireRows);
    void adopt(RowSet rows, Database &db);

    std::string databaseName_;
    std::vector<std::string> lines_;
    std::vector<Param> params_;
    RowSet rows_;
    std::vector<Field> fields_;
    std::vector<std::string> displayFormats_;
    Database *openOn_ = nullptr;
    bool active_ = false;
    size_t current_ = 0;
    int64_t rowsAffected_ = 0;
};

/// How dates and date-times become text in Field::asString (the application
/// installs its short date format); the default writes ISO dates.
void setDateTextFormatter(std::function<std::string(DateTime, FieldType)> formatter);
std::string formatDateText(DateTime value, FieldType type);

/// Text of a number as the layer writes it: "." as separator, no grouping,
/// no exponent for ordinary magnitudes, at most fifteen significant digits.
std::string formatNumber(double value);

}  // namespace conferencia::db
