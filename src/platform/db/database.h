#pragma once
// A named database connection, found by name from every query.
//
// It becomes usable in one of two ways: attached to a host's open connection
// handle (no login, no after-connect handler), or by logging in by itself with
// its parameter list on first use while nothing is attached (then the
// after-connect handler runs). Closing it first closes every query open on it.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection_params.h"
#include "driver.h"
#include "host_handle.h"

namespace conferencia::db {

class Query;

class Database {
public:
    /// Registers the connection under `name` (compared without regard to case).
    /// A second live connection of the same name is refused.
    explicit Database(std::string name, std::string driverName = CONFERENCIA_DRIVER_SQLITE_ORACLE);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// The connection registered under that name, or nullptr.
    static Database *find(const std::string &name);

    const std::string &name() const { return name_; }
    const std::string &driverName() const { return driverName_; }

    const ConnectionParams &params() const { return params_; }
    /// Refused (DbError) while a handle is attached.
    void setParams(ConnectionParams params);

    /// Runs after every own login, never after attaching a handle. An error
    /// it throws propagates to the access that caused the login; the
    /// connection stays logged in.
    void setAfterConnect(std::function<void(Database &)> handler) { afterConnect_ = std::move(handler); }

    /// Closes whatever is open, then borrows the host's connection. A null
    /// handle, one that is not open, of an unknown driver or of another
    /// driver than this connection's fails with a clear error and leaves the
    /// connection closed.
    /// With `adoptDriver`, a handle of another driver is taken too and the
    /// connection uses that driver from then on (a host chooses the driver).
    void attachHandle(const conferencia_db_handle *handle, bool adoptDriver = false);

    /// Logs in with the parameter list (when nothing is attached) and runs the
    /// after-connect handler. Does nothing when already connected.
    void open();
    /// From now on the connection is a host's only: while no handle is
    /// attached, open() fails with `reason` (DbError, Connection) instead of
    /// logging in by itself. Called again, it changes the reason.
    void refuseOwnLogin(std::string reason) { ownLoginRefused_ = std::move(reason); }
    /// Closes every open query, then lets go of an attached handle (the
    /// host's connection stays open) or ends an own login.
    void close();

    /// A second session of this connection's own login, registered as
    /// `name`: same driver, parameters and after-connect handler (which runs
    /// on the new session), logged in now. nullptr when this connection is
    /// not logged in by itself (a host's handle is attached, or nothing is
    /// open) or when a second login would not see the same data (a private
    /// in-memory database). A failed login throws as open() does.
    std::unique_ptr<Database> openSecondSession(std::string name) const;

    /// A connection of the library's own to the data of the host's
    /// connection attached here, registered as `name`, with the host's
    /// session state copied over (DriverConnection::openSibling): its
    /// statements may run on another thread while the host goes on using
    /// its connection. nullptr when no host's connection is attached or the
    /// driver cannot open one. Call it on the host's thread.
    std::unique_ptr<Database> openHostSibling(std::string name) const;

    bool connected() const { return connection_ != nullptr; }
    bool attached() const { return connected() && attached_; }

    /// The live connection; logs in by itself first when needed.
    DriverConnection &connection();

    /// Stops the statement running on the connection, from another thread
    /// than the one running it; nothing when not connected. The connection
    /// must not be opened or closed meanwhile.
    void interrupt();
    /// Rows fetched so far by the statement running on the connection (see
    /// DriverConnection::rowsFetched); same conditions as interrupt().
    std::size_t rowsFetched() const;
    /// DriverConnection::resetRowsFetched, when connected.
    void resetRowsFetched();

    void startTransaction() { connection().startTransaction(); }
    void commit() { connection().commit(); }
    void rollback() { connection().rollback(); }

    // Queries that are open on this connection, closed by close(). A query
    // whose rows are fetched may be closed on another thread than the one
    // running statements here, so the list has its own lock.
    void registerOpenQuery(Query *query);
    void unregisterOpenQuery(Query *query);
    size_t openQueryCount() const;

private:
    std::string name_;
    std::string driverName_;
    ConnectionParams params_;
    std::function<void(Database &)> afterConnect_;
    std::unique_ptr<DriverConnection> connection_;
    bool attached_ = false;
    std::string ownLoginRefused_;  // why open() may not log in; empty: it may
    mutable std::mutex openQueriesLock_;
    std::vector<Query *> openQueries_;
};

}  // namespace conferencia::db
