#include "query.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "connection_params.h"
#include "database.h"
#include "db_error.h"
#include "driver.h"
#include "platform/secrets/secret_memory.h"
#include "sql_parameters.h"
#include "platform/text/number_text.h"

namespace conferencia::db {
namespace {

// Held inside a function so that the formatter exists from its first use, whichever source file's
// static objects are built first.
std::function<std::string(DateTime, FieldType)> &dateFormatter() {
    static std::function<std::string(DateTime, FieldType)> formatter;
    return formatter;
}

const std::string &emptyString() {
    static const std::string empty;
    return empty;
}

}  // namespace

void setDateTextFormatter(std::function<std::string(DateTime, FieldType)> formatter) {
    dateFormatter() = std::move(formatter);
}

std::string formatDateText(DateTime value, FieldType type) {
    if (dateFormatter()) return dateFormatter()(value, type);
    return type == FieldType::Date ? formatIsoDate(value) : formatIso(value);
}

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        const std::string whole = text::formatFixed(value, 0);
        return whole == "-0" ? "0" : whole;
    }
    // Fifteen significant digits: what a double holds reliably, and enough to
    // drop the binary noise of sums of decimal amounts (76652.04999999999).
    std::string shown = text::formatGeneral(value, 15);
    // Whole at this size (beyond 2^53 a double holds no more integers
    // exactly): written out as Oracle writes a NUMBER, at those digits.
    if (std::fabs(value) >= 1e15 && std::fabs(value) < 9007199254740992.0)
        if (const std::optional<double> rounded = text::parseNumber(shown)) return text::formatFixed(*rounded, 0);
    // Plain notation for ordinary magnitudes: %g switches to exponents early.
    if (shown.find('e') != std::string::npos && std::fabs(value) >= 1e-6 && std::fabs(value) < 1e15) {
        shown = text::formatFixed(value, 15);
        while (!shown.empty() && shown.back() == '0') shown.pop_back();
        if (!shown.empty() && shown.back() == '.') shown.pop_back();
    }
    return shown;
}

// ---------------------------------------------------------------- Field

const Cell &Field::cell() const {
    // The closed query is refused first, because closing empties the rows that the next check and
    // its message rely on. An empty result counts as being past the end, so reading from it is a
    // usage error too.
    query_->requireActive("read a field");
    if (query_->eof()) throw DbError::usage("No current record to read field '" + fieldName() + "' from");
    return query_->rows_.cell(query_->current_, index_);
}

const std::string &Field::fieldName() const { return query_->rows_.columns()[index_].name; }

FieldType Field::dataType() const { return query_->rows_.columns()[index_].type; }

bool Field::isNull() const { return cell().kind == Cell::Null; }

std::string Field::asString() const {
    const Cell &c = cell();
    switch (c.kind) {
        case Cell::Null: return {};
        case Cell::Integer: return std::to_string(c.i);
        case Cell::Float: return formatNumber(c.d);
        case Cell::Text: return std::string(query_->rows_.text(c));
        case Cell::DateTime: return formatDateText(c.d, dataType() == FieldType::Date ? FieldType::Date : FieldType::DateTime);
    }
    return {};
}

double Field::asFloat() const {
    const Cell &c = cell();
    switch (c.kind) {
        case Cell::Null: return 0;
        case Cell::Integer: return static_cast<double>(c.i);
        case Cell::Float:
        case Cell::DateTime: return c.d;
        case Cell::Text: {
            const std::string_view shown = query_->rows_.text(c);
            // Read by length: a NUL must not hide the rest of the text.
            const auto v = text::parseNumber(shown);
            if (!v || !std::isfinite(*v))
                throw DbError::usage("'" + std::string(shown) + "' is not a valid floating point value for field '" +
                                     fieldName() + "'");
            return *v;
        }
    }
    return 0;
}

int64_t Field::asInteger() const {
    const Cell &c = cell();
    if (c.kind == Cell::Integer) return c.i;
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Texts and dates pass through
    // asFloat first, so a text that is no number raises its usage error here.
    return static_cast<int64_t>(std::llround(asFloat()));
}

DateTime Field::asDateTime() const {
    const Cell &c = cell();
    // Only texts are parsed as ISO dates. Other kinds go through asFloat, so a number is taken as
    // a day count and null gives 0.
    if (c.kind == Cell::Text) {
        const auto parsed = parseIso(query_->rows_.text(c));
        if (!parsed) throw DbError::usage("'" + std::string(query_->rows_.text(c)) + "' is not a valid date for field '" + fieldName() + "'");
        return *parsed;
    }
    return asFloat();
}

const std::string &Field::displayFormat() const {
    return index_ < query_->displayFormats_.size() ? query_->displayFormats_[index_] : emptyString();
}

void Field::setDisplayFormat(std::string format) {
    if (query_->displayFormats_.size() <= index_) query_->displayFormats_.resize(index_ + 1);
    query_->displayFormats_[index_] = std::move(format);
}

// ---------------------------------------------------------------- Query

Query::Query(std::string databaseName) : databaseName_(std::move(databaseName)) {}

Query::~Query() {
    close();
    wipeSql();
}

// A statement may carry a password (SET ROLE ... IDENTIFIED BY): its text is
// wiped when replaced or destroyed, never left in freed memory.
void Query::wipeSql() noexcept {
    for (auto &line : lines_) secrets::wipe(line);
}

void Query::setDatabaseName(std::string name) {
    // Closing comes first so that rows fetched through the former name are not kept under the new
    // one. The statement and its parameters stay.
    close();
    databaseName_ = std::move(name);
}

std::string Query::sqlText() const {
    std::string text;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i) text += '\n';
        text += lines_[i];
    }
    return text;
}

void Query::setSql(std::vector<std::string> lines) {
    wipeSql();
    lines_ = std::move(lines);
    statementEdited();
}

void Query::setSqlText(std::string text) { setSql({std::move(text)}); }

void Query::addSqlLine(std::string line) {
    lines_.push_back(std::move(line));
    statementEdited();
}

void Query::insertSqlLine(size_t index, std::string line) {
    // An index equal to the number of lines is allowed and appends; deleteSqlLine needs an
    // existing line and refuses it.
    if (index > lines_.size()) throw DbError::usage("Line index " + std::to_string(index) + " out of bounds");
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    statementEdited();
}

void Query::deleteSqlLine(size_t index) {
    if (index >= lines_.size()) throw DbError::usage("Line index " + std::to_string(index) + " out of bounds");
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    statementEdited();
}

void Query::clearSql() {
    wipeSql();
    lines_.clear();
    statementEdited();
}

// Rebuilds the parameters after an edit, carrying bound values over by name. With "a" bound,
// changing ":a, :b" to ":a, :c, :a" leaves both places of "a" bound and "c" unbound. A value is
// dropped as soon as an edit removes its name, so clearSql loses them all, even if the same text
// is added again.
void Query::statementEdited() {
    close();
    std::vector<Param> old = std::move(params_);
    params_.clear();
    const std::string text = sqlText();
    for (const auto &place : findParameterPlaces(text)) {
        Param p(place.name, FieldType::Unknown);
        for (const auto &o : old)
            if (o.isBound() && equalsIgnoreCase(o.name(), place.name)) {
                p.setValue(o.value());
                break;
            }
        params_.push_back(std::move(p));
    }
}

bool Query::hasParam(std::string_view name) const {
    for (const auto &p : params_)
        if (equalsIgnoreCase(p.name(), name)) return true;
    return false;
}

void Query::bind(std::string_view name, ParamValue value) {
    bool found = false;
    for (auto &p : params_)
        if (equalsIgnoreCase(p.name(), name)) {
            // The value is copied, not moved, and the loop goes on after a match, because the same
            // name can have several places.
            p.setValue(value);
            found = true;
        }
    if (!found) throw DbError::usage("Parameter '" + std::string(name) + "' not found");
}

// Reduces the places to one entry per name, in lower case and in order of first appearance. The
// first place supplies the value, and if it is unbound the run stops before anything reaches the
// connection.
std::vector<std::pair<std::string, ParamValue>> Query::namedValues() const {
    std::vector<std::pair<std::string, ParamValue>> named;
    for (const auto &p : params_) {
        const std::string lower = toLowerAscii(p.name());
        bool seen = false;
        for (const auto &n : named)
            if (n.first == lower) seen = true;
        if (seen) continue;
        if (!p.isBound()) throw DbError::usage("sem valor para o parâmetro '" + p.name() + "'");
        named.emplace_back(lower, p.value());
    }
    return named;
}

Database &Query::database() {
    // The name is looked up at each run, not when the query is built, so a query can be created
    // before its database is known.
    Database *db = Database::find(databaseName_);
    if (!db) throw DbError::usage("Unknown database: " + databaseName_);
    return *db;
}

bool Query::execute() {
    close();
    return run(true, false);
}

bool Query::run(bool wantRows, bool requireRows) {
    Database &db = database();
    RowSet rows;
    if (!runOn(db, wantRows ? &rows : nullptr, requireRows)) return false;
    adopt(std::move(rows), db);
    return true;
}

bool Query::runOn(Database &db, RowSet *rows, bool requireRows) {
    const auto named = namedValues();
    const std::string text = sqlText();
    std::vector<std::string> names;
    for (const auto &n : named) names.push_back(n.first);
    ExecutionResult result;
    DriverConnection &connection = db.connection();
    try {
        result = connection.execute(text, named, rows);
    } catch (const DbError &e) {
        throw e.withContext(describeStatementForContext(text, names));
    }
    rowsAffected_ = result.rowsAffected;
    if (!rows) return false;
    if (!result.hasRows) {
        if (!requireRows) return false;
        throw DbError::usage("The statement returned no result set\n" + describeStatementForContext(text, names));
    }
    return true;
}

void Query::adopt(RowSet rows, Database &db) {
    rows_ = std::move(rows);
    fields_.clear();
    for (size_t i = 0; i < rows_.columnCount(); ++i) fields_.emplace_back(*this, i);
    displayFormats_.assign(rows_.columnCount(), std::string());
    current_ = 0;
    active_ = true;
    openOn_ = &db;
    db.registerOpenQuery(this);
    if (afterOpen) afterOpen(*this);
}

RowSet Query::fetchOn(Database &session) {
    RowSet rows;
    runOn(session, &rows, true);
    return rows;
}

void Query::openFetched(RowSet rows) {
    close();
    adopt(std::move(rows), database());
}

bool Query::executeForward(RowReceiver &receiver) {
    close();
    Database &db = database();
    const auto named = namedValues();
    const std::string text = sqlText();
    ExecutionResult result;
    DriverConnection &connection = db.connection();
    try {
        // Rows go straight to the receiver, so when the driver fails midway it may already have
        // handled some of them.
        result = connection.executeForward(text, named, receiver);
    } catch (const DbError &e) {
        std::vector<std::string> names;
        for (const auto &n : named) names.push_back(n.first);
        throw e.withContext(describeStatementForContext(text, names));
    }
    rowsAffected_ = result.rowsAffected;
    return result.hasRows;
}

void Query::open() {
    if (active_) return;
    run(true, true);
}

void Query::openRows(RowSet rows) {
    // No database is recorded for rows made in memory, so openOn_ stays null and a later close has
    // nothing to unregister.
    close();
    rows_ = std::move(rows);
    fields_.clear();
    for (size_t i = 0; i < rows_.columnCount(); ++i) fields_.emplace_back(*this, i);
    displayFormats_.assign(rows_.columnCount(), std::string());
    current_ = 0;
    active_ = true;
    if (afterOpen) afterOpen(*this);
}

void Query::execSql() {
    close();
    run(false, false);
}

// Can be called repeatedly, also on a query never opened. Field references and pointers obtained
// earlier end here, while the statement, its parameters and rowsAffected_ remain.
void Query::close() {
    if (openOn_) openOn_->unregisterOpenQuery(this);
    openOn_ = nullptr;
    active_ = false;
    fields_.clear();
    displayFormats_.clear();
    rows_ = RowSet();
    current_ = 0;
}

void Query::requireActive(const char *what) const {
    if (!active_) throw DbError::usage(std::string("Cannot ") + what + " of a closed query");
}

void Query::setRecNo(size_t row) {
    requireActive("move");
    // Positions past the end stop just after the last row: with 10 rows, 25 becomes 10 and eof()
    // is true.
    current_ = row > recordCount() ? recordCount() : row;
}

Field &Query::field(size_t index) {
    requireActive("read a field");
    if (index >= fields_.size()) throw DbError::usage("Field index " + std::to_string(index) + " out of range");
    return fields_[index];
}

Field *Query::findField(std::string_view name) {
    // When columns share a name the first one wins. A closed query has no fields, so this returns
    // null where fieldByName raises a usage error.
    for (auto &f : fields_)
        if (equalsIgnoreCase(f.fieldName(), name)) return &f;
    return nullptr;
}

Field &Query::fieldByName(std::string_view name) {
    requireActive("read a field");
    if (Field *f = findField(name)) return *f;
    throw DbError::usage("Field '" + std::string(name) + "' not found");
}

}  // namespace conferencia::db
