/*
 * Owns ODBC handles through Handle and turns failed return codes into DbError. A failure goes
 * through check, which lets readDiagnostics collect the handle's records and has
 * errorFromDiagnostics build the exception. Those records belong to the last call on the handle,
 * so check must come before another ODBC call on it.
 */
#include "odbc_handle.h"

#include <utility>

namespace conferencia::db::odbc {

std::vector<DiagnosticRecord> readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
    std::vector<DiagnosticRecord> records;
    if (handle == SQL_NULL_HANDLE) return records;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLCHAR> text(1024);
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, i, state, &native, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &length);
        // length leaves out the terminator, so 1024 or more means a cut message; a length of 1500
        // asks for 1501 bytes and reads the same record again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
            text.resize(static_cast<size_t>(length) + 1);
            rc = SQLGetDiagRec(handleType, handle, i, state, &native, text.data(), static_cast<SQLSMALLINT>(text.size()),
                               &length);
        }
        if (!succeeded(rc)) break;
        DiagnosticRecord r;
        r.sqlState.assign(reinterpret_cast<const char *>(state));
        r.nativeError = native;
        r.message.assign(reinterpret_cast<const char *>(text.data()));
        records.push_back(std::move(r));
    }
    return records;
}

Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
    if (!succeeded(rc)) {
        handle_ = SQL_NULL_HANDLE;
        // The new handle does not exist, so the reason is read from its parent: the connection for
        // a statement, the environment for a connection.
        const SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
        auto records = parent != SQL_NULL_HANDLE ? readDiagnostics(parentType, parent) : std::vector<DiagnosticRecord>{};
        if (records.empty()) throw DbError::connection("O gerenciador de drivers ODBC não criou um identificador (SQLAllocHandle)");
        throw errorFromDiagnostics(records, Dialect::Other, "SQLAllocHandle");
    }
    owned_ = true;
}

Handle Handle::borrowed(SQLSMALLINT type, SQLHANDLE handle) {
    Handle h;
    h.type_ = type;
    h.handle_ = handle;
    h.owned_ = false;
    return h;
}

Handle::~Handle() { release(); }

// The source is left with a null handle, which makes its release do nothing even though its owned_
// stays as it was.
Handle::Handle(Handle &&other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)), owned_(other.owned_) {}

Handle &Handle::operator=(Handle &&other) noexcept {
    if (this != &other) {
        release();
        type_ = other.type_;
        handle_ = std::exchange(other.handle_, nullptr);
        owned_ = other.owned_;
    }
    return *this;
}

void Handle::release() {
    // A borrowed handle is only forgotten here.
    if (owned_ && handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
    handle_ = SQL_NULL_HANDLE;
}

SQLRETURN Handle::check(SQLRETURN rc, Dialect dialect, std::string_view what) const {
    // SQL_NO_DATA passes through because fetch loops end on it.
    if (succeeded(rc) || rc == SQL_NO_DATA) return rc;
    // An invalid handle has no diagnostics to read.
    if (rc == SQL_INVALID_HANDLE) throw DbError::connection("Identificador ODBC inválido em " + std::string(what));
    throw errorFromDiagnostics(readDiagnostics(type_, handle_), dialect, what);
}

}  // namespace conferencia::db::odbc
