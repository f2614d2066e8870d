#include "odbc_connection.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "parameter_binding.h"
#include "platform/db/connection_params.h"
#include "platform/db/date_time.h"
#include "platform/db/query.h"
#include "platform/db/oracle/connection_catalog.h"
#include "result_reader.h"

namespace conferencia::db::odbc {
namespace {


constexpr const char *kServerObjectsMissing =
    "A extensão do servidor não está carregada: o banco SQLite alcançado por ODBC não tem os objetos do "
    "servidor (funções e tabelas de sessão). Acrescente LoadExt=<caminho de libnorva_server.so> à cadeia "
    "de conexão ODBC";

// `context`: what the server said when asked for its objects.
DbError serverObjectsMissing(std::vector<std::string> context) {
    return DbError(ErrorCategory::Connection, 0, kServerObjectsMissing, std::move(context));
}

std::optional<std::string> cellText(const RowSet &rows, size_t row, size_t column) {
    const Cell &cell = rows.cell(row, column);
    switch (cell.kind) {
        case Cell::Null: return std::nullopt;
        case Cell::Integer: return std::to_string(cell.i);
        case Cell::Float: return formatNumber(cell.d);
        case Cell::Text: return std::string(rows.text(cell));
        case Cell::DateTime: return formatIso(cell.d);
    }
    return std::nullopt;
}

const ParamValue *findValue(const NamedParams &params, const std::string &lowerName) {
    for (const auto &p : params)
        if (p.first == lowerName) return &p.second;
    return nullptr;
}

std::string infoText(const Handle &connection, SQLUSMALLINT info) {
    SQLCHAR text[256] = {};
    SQLSMALLINT length = 0;
    connection.check(SQLGetInfo(connection.get(), info, text, sizeof text, &length), Dialect::Other, "SQLGetInfo");
    return reinterpret_cast<const char *>(text);
}

// A numeric structure's precision and scale live in the application's
// parameter descriptor, which SQLBindParameter leaves at scale 0: without
// this the driver would take 12.5 as 13. The data pointer goes last, since
// setting any other field unbinds it.
void describeNumeric(const Handle &statement, SQLSMALLINT number, ParameterBinding &b) {
    SQLHDESC descriptor = SQL_NULL_HDESC;
    statement.check(SQLGetStmtAttr(statement.get(), SQL_ATTR_APP_PARAM_DESC, &descriptor, 0, nullptr), Dialect::Oracle,
                    "SQLGetStmtAttr(SQL_ATTR_APP_PARAM_DESC)");
    const Handle desc = Handle::borrowed(SQL_HANDLE_DESC, descriptor);
    const auto set = [&](SQLSMALLINT field, SQLPOINTER value) {
        desc.check(SQLSetDescField(descriptor, number, field, value, 0), Dialect::Oracle, "SQLSetDescField");
    };
    set(SQL_DESC_TYPE, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_C_NUMERIC)));
    set(SQL_DESC_PRECISION, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(b.columnSize)));
    set(SQL_DESC_SCALE, reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(b.decimalDigits)));
    set(SQL_DESC_DATA_PTR, b.bytes.data());
}

}  // namespace

OdbcConnection::OdbcConnection(Handle environment, Handle connection, bool owned, OdbcOptions options)
    : environment_(std::move(environment)), connection_(std::move(connection)), owned_(owned), options_(std::move(options)) {}

std::unique_ptr<OdbcConnection> OdbcConnection::open(const std::string &connectionString, OdbcOptions options) {
    Handle environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    environment.check(SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
                      Dialect::Other, "SQLSetEnvAttr");
    Handle connection(SQL_HANDLE_DBC, environment.get());
    const Dialect guess = options.dbmsNameOverride.empty() ? Dialect::Other : dialectForDbms(options.dbmsNameOverride);
    SQLSMALLINT outLength = 0;
    connection.check(SQLDriverConnect(connection.get(), nullptr,
                                      reinterpret_cast<SQLCHAR *>(const_cast<char *>(connectionString.c_str())),
                                      static_cast<SQLSMALLINT>(connectionString.size()), nullptr, 0, &outLength,
                                      SQL_DRIVER_NOPROMPT),
                     guess, "SQLDriverConnect");
    std::unique_ptr<OdbcConnection> result(new OdbcConnection(std::move(environment), std::move(connection), true, std::move(options)));
    result->learnServer();
    return result;
}

std::unique_ptr<OdbcConnection> OdbcConnection::attach(SQLHDBC connection, OdbcOptions options) {
    if (!connection)
        throw DbError::connection("A conexão com o banco de dados entregue pelo sistema não traz uma conexão ODBC");
    std::unique_ptr<OdbcConnection> result(
        new OdbcConnection(Handle(), Handle::borrowed(SQL_HANDLE_DBC, connection), false, std::move(options)));
    // A handle that is not connected fails here (08003) or reports itself dead.
    SQLUINTEGER dead = SQL_CD_FALSE;
    const SQLRETURN rc = SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    if (!succeeded(rc) || dead == SQL_CD_TRUE)
        throw DbError::connection("A conexão ODBC entregue pelo sistema não está aberta");
    result->learnServer();
    return result;
}

OdbcConnection::~OdbcConnection() {
    if (!owned_ || !connection_) return;
    // Nothing half-written outlives an own login.
    if (!lost_ && inTransaction()) SQLEndTran(SQL_HANDLE_DBC, connection_.get(), SQL_ROLLBACK);
    SQLDisconnect(connection_.get());
}

void OdbcConnection::learnServer() {
    dbmsName_ = options_.dbmsNameOverride.empty() ? infoText(connection_, SQL_DBMS_NAME) : options_.dbmsNameOverride;
    dialect_ = dialectForDbms(dbmsName_);
    if (dialect_ == Dialect::Sqlite) {
        if (options_.requireServerObjects) checkServerObjects();
        catalog_ = options_.sqliteCatalog ? options_.sqliteCatalog : readServerCatalog();
        // LIKE as on the embedded connection.
        runPlain("PRAGMA case_sensitive_like = ON");
    }
}

// The catalog comes from the server extension loaded into the connection,
// read with the connection's own statements.
std::shared_ptr<const oracle::ServerCatalog> OdbcConnection::readServerCatalog() {
    auto catalog = std::make_shared<oracle::ConnectionCatalog>();
    catalog->load([this](const char *sql, const std::string &document, const std::function<void(const oracle::CatalogRow &)> &row) {
        // Every statement but the first reads the document bound to its one place.
        const bool documentStatement = std::string_view(sql) == oracle::ConnectionCatalog::kDocumentStatement;
        MarkedStatement statement{sql, {}};
        NamedParams params;
        if (!documentStatement) {
            statement.placeNames.push_back("document");
            params.emplace_back("document", ParamValue::ofText(document));
        }
        RowSet rows;
        try {
            run(statement, params, &rows);
        } catch (const DbError &e) {
            if (!documentStatement) throw;
            auto context = e.context();
            context.insert(context.begin(), e.message());
            throw serverObjectsMissing(std::move(context));
        }
        oracle::CatalogRow values(rows.columnCount());
        for (size_t r = 0; r < rows.rowCount(); ++r) {
            for (size_t c = 0; c < values.size(); ++c) values[c] = cellText(rows, r, c);
            row(values);
        }
    });
    return catalog;
}

void OdbcConnection::checkServerObjects() {
    Handle statement(SQL_HANDLE_STMT, connection_.get());
    const char *probe = "SELECT ORA_DIVISOR(1), SRV_MENSAGEM_ERRO(NULL) FROM NORVA__NORVA_SESSION WHERE 1 = 0";
    const SQLRETURN rc = SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR *>(const_cast<char *>(probe)), SQL_NTS);
    if (succeeded(rc) || rc == SQL_NO_DATA) return;
    std::vector<std::string> context;
    for (const auto &r : readDiagnostics(SQL_HANDLE_STMT, statement.get()))
        context.push_back("ODBC SQLExecDirect: SQLSTATE " + r.sqlState + ": " + r.message);
    throw serverObjectsMissing(std::move(context));
}

void OdbcConnection::throwLost() const {
    throw DbError(ErrorCategory::Connection, 0,
                  "A conexão com o banco de dados foi perdida; feche e abra a conexão de novo");
}

std::shared_ptr<const oracle::TranslatedStatement> OdbcConnection::translated(const std::string &statement) {
    return translations_.translated(statement, *catalog_);
}

ExecutionResult OdbcConnection::execute(const std::string &statement, const NamedParams &params, RowSet *rows) {
    if (lost_) throwLost();
    try {
        if (dialect_ == Dialect::Sqlite) return runTranslated(statement, params, rows);
        return run(markNamedPlaces(statement), params, rows);
    } catch (const DbError &e) {
        if (isLostConnection(e)) lost_ = true;
        throw;
    }
}

ExecutionResult OdbcConnection::runTranslated(const std::string &statement, const NamedParams &params, RowSet *rows) {
    const auto t = translated(statement);
    ExecutionResult result;
    switch (t->kind) {
        case oracle::TranslatedStatement::Kind::SetRole:
            // The server extension checks the role's password, as on the embedded connection.
            run(MarkedStatement{"SELECT NORVA_SERVIDOR_PAPEL(?, ?)", {"role", "password"}},
                {{"role", ParamValue::ofText(t->roleName)}, {"password", ParamValue::ofText(t->rolePassword)}}, nullptr);
            return result;
        case oracle::TranslatedStatement::Kind::Block:
            // All or nothing, as on the server.
            runPlain("SAVEPOINT conferencia_block");
            try {
                for (const auto &step : t->steps)
                    result.rowsAffected += run(markNumberedPlaces(step, t->parameterNames), params, nullptr).rowsAffected;
            } catch (...) {
                try {
                    runPlain("ROLLBACK TO conferencia_block");
                    runPlain("RELEASE conferencia_block");
                } catch (const DbError &) {
                    // The original error says more than a failed undo.
                }
                throw;
            }
            runPlain("RELEASE conferencia_block");
            return result;
        case oracle::TranslatedStatement::Kind::Query:
        case oracle::TranslatedStatement::Kind::Dml:
            for (const auto &step : t->steps) result = run(markNumberedPlaces(step, t->parameterNames), params, rows, t.get());
            return result;
    }
    return result;
}

void OdbcConnection::runPlain(const std::string &sql) { run(MarkedStatement{sql, {}}, {}, nullptr); }

ExecutionResult OdbcConnection::run(const MarkedStatement &statement, const NamedParams &params, RowSet *rows,
                                    const oracle::TranslatedStatement *translated) {
    Handle handle(SQL_HANDLE_STMT, connection_.get());
    handle.check(SQLPrepare(handle.get(), reinterpret_cast<SQLCHAR *>(const_cast<char *>(statement.text.c_str())),
                            static_cast<SQLINTEGER>(statement.text.size())),
                 dialect_, "SQLPrepare");

    // The bindings' bytes must stay put until the statement is done.
    std::vector<ParameterBinding> bindings;
    bindings.reserve(statement.placeNames.size());
    for (size_t i = 0; i < statement.placeNames.size(); ++i) {
        const ParamValue *value = findValue(params, statement.placeNames[i]);
        if (!value) throw DbError::usage("sem valor para o parâmetro '" + statement.placeNames[i] + "'");
        bindings.push_back(bindingFor(*value, dialect_));
        ParameterBinding &b = bindings.back();
        handle.check(SQLBindParameter(handle.get(), static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, b.cType, b.sqlType,
                                      b.columnSize, b.decimalDigits, b.bytes.data(), static_cast<SQLLEN>(b.bytes.size()),
                                      &b.indicator),
                     dialect_, "SQLBindParameter");
        if (b.cType == SQL_C_NUMERIC) describeNumeric(handle, static_cast<SQLSMALLINT>(i + 1), b);
    }

    ExecutionResult result;
    handle.check(SQLExecute(handle.get()), dialect_, "SQLExecute");
    SQLSMALLINT columns = 0;
    handle.check(SQLNumResultCols(handle.get(), &columns), dialect_, "SQLNumResultCols");
    if (columns > 0) {
        result.hasRows = true;
        if (rows) {
            ResultReader reader(dialect_, options_.blockRows);
            if (translated)
                reader.setStatementTypings(oracle::statementTypings(*translated, static_cast<size_t>(columns), params));
            while (reader.read(handle, *rows) == ResultReader::Outcome::ExecuteAgain) {
                handle.check(SQLCloseCursor(handle.get()), dialect_, "SQLCloseCursor");
                handle.check(SQLExecute(handle.get()), dialect_, "SQLExecute");
            }
        } else {
            // Rows of a statement run for its effect are read to the end, as the embedded connection does.
            while (handle.check(SQLFetch(handle.get()), dialect_, "SQLFetch") != SQL_NO_DATA) {
            }
        }
        return result;
    }
    SQLLEN count = 0;
    handle.check(SQLRowCount(handle.get(), &count), dialect_, "SQLRowCount");
    result.rowsAffected = count > 0 ? count : 0;
    return result;
}

void OdbcConnection::startTransaction() {
    if (lost_) throwLost();
    if (inTransaction()) throw DbError::usage("A transaction is already active");
    connection_.check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                      dialect_, "SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)");
}

void OdbcConnection::endTransaction(SQLSMALLINT completion) {
    if (lost_) throwLost();
    if (!inTransaction()) return;
    try {
        connection_.check(SQLEndTran(SQL_HANDLE_DBC, connection_.get(), completion), dialect_, "SQLEndTran");
    } catch (const DbError &e) {
        if (isLostConnection(e)) lost_ = true;
        throw;
    }
    connection_.check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
                      dialect_, "SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)");
}

void OdbcConnection::commit() { endTransaction(SQL_COMMIT); }

void OdbcConnection::rollback() { endTransaction(SQL_ROLLBACK); }

bool OdbcConnection::inTransaction() const {
    SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
    if (!succeeded(SQLGetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr))) return false;
    return autocommit == SQL_AUTOCOMMIT_OFF;
}

}  // namespace conferencia::db::odbc
