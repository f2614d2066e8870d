/*
 * Turns login parameters into an ODBC connection string and opens it through OdbcConnection with
 * the driver's options. connect refuses an empty string before anything is opened. attach needs no
 * parameters, because the host's handle is already connected.
 */
#include "odbc_driver.h"

#include "odbc_connection.h"
#include "platform/db/connection_params.h"
#include "platform/db/db_error.h"
#include "platform/db/host_handle.h"

namespace conferencia::db::odbc {
namespace {

// ODBC's quoting of an attribute value: braces, a closing brace doubled.
std::string braced(const std::string &value) {
    // "a}b" becomes "{a}}b}"; inside the braces a semicolon does not end the value.
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}') out += '}';
    }
    return out + "}";
}

bool namesAttribute(const std::string &connectionString, const std::string &attribute) {
    // The added semicolon lets the first attribute match too, while "XUID=" does not pass for
    // "UID".
    const std::string upper = ";" + toUpperAscii(connectionString);
    return upper.find(";" + attribute + "=") != std::string::npos || upper.find("; " + attribute + "=") != std::string::npos;
}

}  // namespace

std::string connectionStringOf(const ConnectionParams &params) {
    std::string text = params.valueOr(kConnectionParam, "");
    const std::string user = params.valueOr("USER NAME", "");
    // Both go in together, so a string naming a UID also leaves PASSWORD unused. "DSN=ERP" with
    // user u and password p gives "DSN=ERP;UID={u};PWD={p}".
    if (!user.empty() && !namesAttribute(text, "UID")) {
        if (!text.empty() && text.back() != ';') text += ';';
        text += "UID=" + braced(user) + ";PWD=" + braced(params.valueOr("PASSWORD", ""));
    }
    return text;
}

std::unique_ptr<DriverConnection> OdbcDriver::connect(const ConnectionParams &params) {
    const std::string text = connectionStringOf(params);
    if (text.empty()) throw DbError::connection("Falta a cadeia de conexão ODBC (parâmetro \"ODBC CONNECTION\")");
    return OdbcConnection::open(text, options_);
}

int32_t OdbcDriver::handleKind() const { return CONFERENCIA_KIND_ODBC; }

bool OdbcDriver::secondLoginSeesSameData(const ConnectionParams &params) const {
    const std::string text = params.valueOr(kConnectionParam, "");
    // SQLite normally gives each in-memory login its own database; an empty string answers false
    // too.
    return !text.empty() && toUpperAscii(text).find(":MEMORY:") == std::string::npos;
}

std::unique_ptr<DriverConnection> OdbcDriver::attach(void *native) {
    return OdbcConnection::attach(static_cast<SQLHDBC>(native), options_);
}

}  // namespace conferencia::db::odbc
