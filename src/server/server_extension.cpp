// libnorva_server.so: the embedded ERP server as a loadable SQLite
// extension. Loading it into a connection makes that connection a server
// session (see README.md): Oracle's functions, the session-private tables,
// the server's SQL functions, and three functions for clients:
//
//   NORVA_SERVIDOR_CATALOGO()        the catalog the dialect translation needs, as JSON:
//                                    {"schemas": [...], "objects": [[schema, name, physical name], ...],
//                                     "sequences": [[schema, name], ...],
//                                     "functions": [{"name", "min", "max", "sql"}, ...],
//                                     "procedures": [{"name", "min", "max", "steps": [...]}, ...]}
//   NORVA_SERVIDOR_LOGIN(user, pw)   1, or fails with ORA-01017
//   NORVA_SERVIDOR_PAPEL(role, pw)   enables the role for the session: 1, or
//                                    fails with ORA-01979 / ORA-01924
//
// Every callback lives in this file's library, which SQLite keeps loaded
// until the connection closes.

#include <exception>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/oracle_functions.h"
#include "server/embedded_server.h"
#include "server/server_dictionary.h"
#include "server/server_objects.h"
#include "server/server_schema.h"
#include "server/server_sequences.h"

SQLITE_EXTENSION_INIT1

namespace conferencia::server {
namespace {

const EmbeddedServer &server() {
    static const EmbeddedServer instance;
    return instance;
}

void appendJson(std::string &out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

std::string catalogJson() {
    std::string out = "{\"schemas\":[";
    const char *comma = "";
    for (auto schema : serverSchemas()) {
        out += comma;
        appendJson(out, schema);
        comma = ",";
    }
    out += comma;
    appendJson(out, kDictionarySchema);
    out += "],\"objects\":[";
    comma = "";
    for (const auto &object : visibleObjects()) {
        out += comma;
        out += '[';
        appendJson(out, object.schema);
        out += ',';
        appendJson(out, object.name);
        out += ',';
        appendJson(out, physicalName(object.schema, object.name));
        out += ']';
        comma = ",";
    }
    // The dictionary's names are their own physical names.
    for (std::string_view name : dictionaryObjects()) {
        out += comma;
        out += '[';
        appendJson(out, kDictionarySchema);
        out += ',';
        appendJson(out, name);
        out += ',';
        appendJson(out, name);
        out += ']';
    }
    out += "],\"sequences\":[";
    comma = "";
    for (const auto &sequence : serverSequences()) {
        out += comma;
        out += '[';
        appendJson(out, sequence.schema);
        out += ',';
        appendJson(out, sequence.name);
        out += ']';
        comma = ",";
    }
    out += "],\"functions\":[";
    comma = "";
    for (const auto &f : serverFunctionDefinitions()) {
        out += comma;
        out += "{\"name\":";
        appendJson(out, f.name);
        out += ",\"min\":" + std::to_string(f.minArgs) + ",\"max\":" + std::to_string(f.maxArgs) + ",\"sql\":";
        appendJson(out, f.sqlTemplate);
        out += '}';
        comma = ",";
    }
    out += "],\"procedures\":[";
    comma = "";
    for (const auto &p : serverProcedureDefinitions()) {
        out += comma;
        out += "{\"name\":";
        appendJson(out, p.name);
        out += ",\"min\":" + std::to_string(p.minArgs) + ",\"max\":" + std::to_string(p.maxArgs) + ",\"steps\":[";
        const char *stepComma = "";
        for (const auto &step : p.sqlSteps) {
            out += stepComma;
            appendJson(out, step);
            stepComma = ",";
        }
        out += "]}";
        comma = ",";
    }
    out += "]}";
    return out;
}

std::string textArgument(sqlite3_value *value) {
    auto text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? std::string(text, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string();
}

// Runs a function body; an exception becomes the function's error.
template <class Body>
void guarded(sqlite3_context *ctx, Body body) noexcept {
    try {
        body();
    } catch (const db::DbError &e) {
        sqlite3_result_error(ctx, e.message().c_str(), -1);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "unknown failure in the server extension", -1);
    }
}

void catalogFunction(sqlite3_context *ctx, int, sqlite3_value **) {
    guarded(ctx, [ctx] {
        const std::string json = catalogJson();
        sqlite3_result_text(ctx, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    });
}

void loginFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    guarded(ctx, [ctx, argv] {
        server().checkLogin(sqlite3_context_db_handle(ctx), textArgument(argv[0]), textArgument(argv[1]));
        sqlite3_result_int(ctx, 1);
    });
}

void roleFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    guarded(ctx, [ctx, argv] {
        server().enableRole(sqlite3_context_db_handle(ctx), textArgument(argv[0]), textArgument(argv[1]));
        sqlite3_result_int(ctx, 1);
    });
}

void check(sqlite3 *db, int rc, const char *what) {
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("registering ") + what + ": " + sqlite3_errmsg(db));
}

void prepare(sqlite3 *db) {
    // Oracle's own functions first: the server's objects are built on them.
    oracle::registerOracleFunctions(db);
    EmbeddedServer::prepareConnection(db);
    check(db,
          sqlite3_create_function_v2(db, "NORVA_SERVIDOR_CATALOGO", 0, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                     catalogFunction, nullptr, nullptr, nullptr),
          "NORVA_SERVIDOR_CATALOGO");
    check(db,
          sqlite3_create_function_v2(db, "NORVA_SERVIDOR_LOGIN", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                     loginFunction, nullptr, nullptr, nullptr),
          "NORVA_SERVIDOR_LOGIN");
    check(db,
          sqlite3_create_function_v2(db, "NORVA_SERVIDOR_PAPEL", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                     roleFunction, nullptr, nullptr, nullptr),
          "NORVA_SERVIDOR_PAPEL");
}

}  // namespace
}  // namespace conferencia::server

// The name SQLite derives from the file name libnorva_server.so, so that
// `.load libnorva_server` finds it without naming the entry point.
extern "C" __attribute__((visibility("default"))) int sqlite3_norvaserver_init(sqlite3 *db, char **errorMessage,
                                                                              const sqlite3_api_routines *api) {
    SQLITE_EXTENSION_INIT2(api);
    try {
        conferencia::server::prepare(db);
        return SQLITE_OK;
    } catch (const std::exception &e) {
        if (errorMessage) *errorMessage = sqlite3_mprintf("%s", e.what());
    } catch (...) {
        if (errorMessage) *errorMessage = sqlite3_mprintf("%s", "libnorva_server: preparation failed");
    }
    return SQLITE_ERROR;
}
