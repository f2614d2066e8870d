#pragma once
// The driver that reaches any database an ODBC driver reaches, through the
// unixODBC driver manager. What the server is decides how statements go:
// Oracle gets them exactly as stored, SQLite (the SQLite ODBC driver with the
// server extension loaded) gets the embedded connection's translation, any
// other server gets them unchanged.
//
// Own login parameters: "ODBC CONNECTION" is the connection string
// ("DSN=ERP;UID=...;PWD=..." or "Driver=...;..."); "USER NAME" and
// "PASSWORD", when given and the string names no UID, are added to it.
// Attaching borrows a host's connected SQLHDBC, never disconnected here.

#include "odbc_options.h"
#include "platform/db/driver.h"

namespace conferencia::db::odbc {

/// The driver's name in the process's list and in a host's handle.
inline constexpr const char *kDriverName = "ODBC";
/// The own-login parameter holding the connection string.
inline constexpr const char *kConnectionParam = "ODBC CONNECTION";

class OdbcDriver : public Driver {
public:
    explicit OdbcDriver(OdbcOptions options) : options_(std::move(options)) {}

    std::string name() const override { return kDriverName; }
    std::unique_ptr<DriverConnection> connect(const ConnectionParams &params) override;
    std::unique_ptr<DriverConnection> attach(void *native) override;
    /// CONFERENCIA_KIND_ODBC: a host's connected SQLHDBC.
    int32_t handleKind() const override;
    /// True unless the connection string names an in-memory database.
    bool secondLoginSeesSameData(const ConnectionParams &params) const override;

    const OdbcOptions &options() const { return options_; }

private:
    OdbcOptions options_;
};

/// The connection string of a parameter list, with the user and password
/// added when the string has none.
std::string connectionStringOf(const ConnectionParams &params);

}  // namespace conferencia::db::odbc
