#pragma once
// One connection of the ODBC driver: an own login by connection string, or
// a host's open connection (SQLHDBC) borrowed and never closed.

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "odbc_handle.h"
#include "odbc_options.h"
#include "platform/db/driver.h"
#include "platform/db/oracle/translation_cache.h"
#include "platform/db/oracle/translator.h"
#include "statement_markers.h"

namespace conferencia::db::odbc {

class OdbcConnection : public DriverConnection {
public:
    /// Logs in with an ODBC connection string ("DSN=...;UID=...;PWD=..." or
    /// "Driver=...;..."). Throws DbError.
    static std::unique_ptr<OdbcConnection> open(const std::string &connectionString, OdbcOptions options);
    /// Borrows a host's connected SQLHDBC. Throws DbError when it is not usable.
    static std::unique_ptr<OdbcConnection> attach(SQLHDBC connection, OdbcOptions options);
    ~OdbcConnection() override;

    ExecutionResult execute(const std::string &statement, const NamedParams &params, RowSet *rows) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void *nativeHandle() const override { return connection_.get(); }

    /// What SQLGetInfo(SQL_DBMS_NAME) said (or the options' stand-in).
    const std::string &dbmsName() const { return dbmsName_; }
    Dialect dialect() const { return dialect_; }

private:
    OdbcConnection(Handle environment, Handle connection, bool owned, OdbcOptions options);
    void learnServer();
    void checkServerObjects();
    std::shared_ptr<const oracle::ServerCatalog> readServerCatalog();
    /// `translated`: the translation `statement` comes from, whose result
    /// columns' types the rows take (SQLite only).
    ExecutionResult run(const MarkedStatement &statement, const NamedParams &params, RowSet *rows,
                        const oracle::TranslatedStatement *translated = nullptr);
    ExecutionResult runTranslated(const std::string &statement, const NamedParams &params, RowSet *rows);
    void runPlain(const std::string &sql);
    void endTransaction(SQLSMALLINT completion);
    std::shared_ptr<const oracle::TranslatedStatement> translated(const std::string &statement);
    [[noreturn]] void throwLost() const;

    Handle environment_;  // empty when borrowed
    Handle connection_;
    bool owned_;
    bool lost_ = false;
    OdbcOptions options_;
    std::string dbmsName_;
    Dialect dialect_ = Dialect::Other;
    std::shared_ptr<const oracle::ServerCatalog> catalog_;  // SQLite only

    oracle::TranslationCache translations_;
};

}  // namespace conferencia::db::odbc
