#pragma once
// What a database driver provides to the access layer. One driver per
// folder beside this one; drivers are found by name in a process-wide list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "connection_params.h"
#include "forward_row.h"
#include "row_set.h"
#include "value.h"

namespace conferencia::db {

/// Values to bind, one per distinct parameter name (names in lower case).
using NamedParams = std::vector<std::pair<std::string, ParamValue>>;

struct ExecutionResult {
    bool hasRows = false;      // the statement returned a result set (filled into the RowSet)
    int64_t rowsAffected = 0;  // rows touched by DML, 0 otherwise
};

/// One open connection of a driver, owned by a Database.
class DriverConnection {
public:
    virtual ~DriverConnection() = default;

    /// Runs one statement written in the server's dialect. When it returns
    /// rows and `rows` is given, fills `rows` with its columns and every row.
    /// Throws DbError.
    virtual ExecutionResult execute(const std::string &statement, const NamedParams &params, RowSet *rows) = 0;
    /// Runs one statement and hands its rows to `receiver` as they are read.
    /// This default reads the whole result first; drivers that can step
    /// through a result override it.
    virtual ExecutionResult executeForward(const std::string &statement, const NamedParams &params,
                                           RowReceiver &receiver);

    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    /// The driver's native connection, for a host that hands it on.
    virtual void *nativeHandle() const = 0;

    /// Stops the statement running on this connection; callable from any
    /// thread. The statement then fails with the driver's interruption error.
    /// Nothing happens when no statement runs.
    virtual void interrupt() {}
    /// Rows the running statement has fetched so far (the last one's total
    /// once it ended); readable from any thread. 0 when the driver cannot tell.
    virtual std::size_t rowsFetched() const { return 0; }
    /// Starts the count of rowsFetched() again at 0, before the next
    /// statement; not while one runs.
    virtual void resetRowsFetched() {}

    /// A connection of the library's own to the same data as this one, with
    /// this session's state (its parameters, company, role, language
    /// settings) copied over, for statements run from another thread while
    /// this connection stays with the thread that owns it. Called on that
    /// thread. It sees what is committed, as any other session does. nullptr
    /// when the driver cannot open one (a private in-memory database, a
    /// server whose login it does not know).
    virtual std::unique_ptr<DriverConnection> openSibling() const { return nullptr; }
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::string name() const = 0;

    /// Logs in with a parameter list (the driver's own parameter names).
    virtual std::unique_ptr<DriverConnection> connect(const ConnectionParams &params) = 0;
    /// Borrows a host's open native connection; closing the result never
    /// closes the native connection.
    virtual std::unique_ptr<DriverConnection> attach(void *native) = 0;
    /// The kind of host handle (CONFERENCIA_KIND_*) whose native connection
    /// attach() takes; 0 for none.
    virtual int32_t handleKind() const { return 0; }
    /// True when a second login with the same parameters reaches the same
    /// data as the first (a file or a server, not a private in-memory
    /// database), so work may be split across two sessions.
    virtual bool secondLoginSeesSameData(const ConnectionParams &) const { return false; }
};

/// Registers a driver under its name (compared without regard to case);
/// a second registration of the same name replaces the first.
void registerDriver(std::shared_ptr<Driver> driver);
/// The driver of that name, or nullptr.
std::shared_ptr<Driver> findDriver(const std::string &name);
/// The driver that attaches host handles of that kind, or nullptr.
std::shared_ptr<Driver> findDriverForHandleKind(int32_t kind);

}  // namespace conferencia::db
