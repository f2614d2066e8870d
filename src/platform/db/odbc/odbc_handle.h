#pragma once
// Owners of ODBC handles, and the one place that checks return codes.

#include <sql.h>
#include <sqlext.h>

#include <string_view>
#include <vector>

#include "odbc_diagnostics.h"

namespace conferencia::db::odbc {

/// Every diagnostic record of a handle, in order.
std::vector<DiagnosticRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

/// An environment, connection or statement handle; freed when owned.
class Handle {
public:
    Handle() = default;
    /// Allocates a handle of `type` under `parent` (SQL_NULL_HANDLE for an
    /// environment). Throws DbError (Connection) when the driver manager refuses.
    Handle(SQLSMALLINT type, SQLHANDLE parent);
    /// Borrows a handle someone else frees.
    static Handle borrowed(SQLSMALLINT type, SQLHANDLE handle);
    ~Handle();
    Handle(Handle &&other) noexcept;
    Handle &operator=(Handle &&other) noexcept;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    SQLHANDLE get() const { return handle_; }
    SQLSMALLINT type() const { return type_; }
    explicit operator bool() const { return handle_ != SQL_NULL_HANDLE; }

    /// Returns `rc` when it is a success (with or without information, or
    /// SQL_NO_DATA); otherwise throws the error its diagnostics describe.
    SQLRETURN check(SQLRETURN rc, Dialect dialect, std::string_view what) const;

private:
    void release();
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
    bool owned_ = false;
};

inline bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

}  // namespace conferencia::db::odbc
