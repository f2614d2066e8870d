// Fuzz target: one statement of the Oracle dialect, translated and run by the
// embedded database's driver on an empty database with the server's schema,
// inside a transaction that is rolled back afterwards. A DbError is a fine
// answer; a crash, a sanitizer report, any other exception or a hang is not.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/db_error.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/sql_parameters.h"
#include "platform/db/oracle/translator.h"
#include "server/embedded_server.h"

using namespace conferencia;

namespace {

// Statements may loop over joins: each input gets a bounded number of steps
// of the engine (the progress handler stops it with SQLITE_INTERRUPT).
constexpr int kProgressEvery = 1000;
constexpr int kProgressBudget = 2000;

struct Fixture {
    std::shared_ptr<db::sqlite::SqliteDriver> driver;
    sqlite3 *native = nullptr;
    std::unique_ptr<db::DriverConnection> connection;
    int progress = 0;
};

int stopWhenSpent(void *data) { return ++static_cast<Fixture *>(data)->progress > kProgressBudget; }

Fixture &fixture() {
    static Fixture f = [] {
        Fixture made;
        db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
        made.driver = db::registerEmbeddedDriver();
        made.native = made.driver->openNative(":memory:");
        server::EmbeddedServer::createSchema(made.native);
        made.connection = made.driver->attach(made.native);
        return made;
    }();
    return f;
}

// Every parameter gets a value: text, number or null by the length of its name.
db::NamedParams valuesFor(std::string_view sql) {
    db::NamedParams params;
    for (const auto &place : db::findParameterPlaces(sql)) {
        const std::string name = db::toLowerAscii(place.name);
        bool seen = false;
        for (const auto &p : params) seen = seen || p.first == name;
        if (seen) continue;
        switch (name.size() % 3) {
            case 0: params.emplace_back(name, db::ParamValue::ofText("A")); break;
            case 1: params.emplace_back(name, db::ParamValue::ofFloat(1.5)); break;
            default: params.emplace_back(name, db::ParamValue::null(db::FieldType::Float)); break;
        }
    }
    return params;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Fixture &f = fixture();
    const std::string sql(reinterpret_cast<const char *>(data), size);

    // The translation alone, with the server's catalog.
    bool setRole = false;
    try {
        const auto t = oracle::translate(sql, f.driver->server().catalog());
        setRole = t.kind == oracle::TranslatedStatement::Kind::SetRole;
    } catch (const db::DbError &) {
        return 0;
    }
    // Role passwords are checked by a deliberately slow key derivation.
    if (setRole) return 0;

    f.progress = 0;
    sqlite3_progress_handler(f.native, kProgressEvery, stopWhenSpent, &f);
    try {
        f.connection->startTransaction();
        db::RowSet rows;
        f.connection->execute(sql, valuesFor(sql), &rows);
    } catch (const db::DbError &) {
    }
    sqlite3_progress_handler(f.native, 0, nullptr, nullptr);
    try {
        f.connection->rollback();
    } catch (const db::DbError &) {
    }
    return 0;
}
