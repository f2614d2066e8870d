#pragma once
// One connection of the embedded database driver.

#include <sqlite3.h>

#include <atomic>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/db/driver.h"
#include "platform/db/oracle/translation_cache.h"
#include "platform/db/oracle/translator.h"
#include "sqlite_server.h"

namespace conferencia::db::sqlite {

class SqliteConnection : public DriverConnection {
public:
    /// `owned`: the connection closes `db` when destroyed (own login);
    /// otherwise `db` is the host's and stays open.
    SqliteConnection(sqlite3 *db, bool owned, std::shared_ptr<const SqliteServer> server);
    ~SqliteConnection() override;

    ExecutionResult execute(const std::string &statement, const NamedParams &params, RowSet *rows) override;
    ExecutionResult executeForward(const std::string &statement, const NamedParams &params,
                                   RowReceiver &receiver) override;
    void startTransaction() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    void *nativeHandle() const override { return db_; }
    void interrupt() override;
    std::size_t rowsFetched() const override { return rowsFetched_.load(std::memory_order_relaxed); }
    void resetRowsFetched() override { rowsFetched_.store(0, std::memory_order_relaxed); }
    /// A second connection to the file of this one's main database; nullptr
    /// for a private (in-memory or temporary) database.
    std::unique_ptr<DriverConnection> openSibling() const override;

private:
    std::shared_ptr<const oracle::TranslatedStatement> translated(const std::string &statement);
    ExecutionResult runStep(const std::string &sql, const oracle::TranslatedStatement &t, const NamedParams &params,
                            RowSet *rows);
    void runBlock(const oracle::TranslatedStatement &t, const NamedParams &params, ExecutionResult &result);
    void exec(const char *sql);
    static int countFetchedRows(void *connection);

    sqlite3 *db_;
    bool owned_;
    std::shared_ptr<const SqliteServer> server_;
    // Set while executeForward runs: rows go to it instead of a RowSet.
    RowReceiver *forwardReceiver_ = nullptr;
    // The rows being fetched, seen by the progress handler on the fetching thread.
    const RowSet *fetching_ = nullptr;
    std::atomic<std::size_t> rowsFetched_{0};

    oracle::TranslationCache translations_;
};

}  // namespace conferencia::db::sqlite
