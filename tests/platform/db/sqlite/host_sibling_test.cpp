// A host's connection and the library's own beside it: the second
// connection carries the host's session and takes the long statements on a
// thread of its own, while the host goes on using its connection.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "demo_fixture.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/embedded/server_extension.h"
#include "platform/db/query.h"

using namespace conferencia;

namespace {

std::string rawValue(sqlite3 *db, const std::string &sql) {
    sqlite3_stmt *stmt = nullptr;
    std::string value = "<erro>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            value = sqlite3_column_type(stmt, 0) == SQLITE_NULL
                        ? "<null>"
                        : reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        else if (rc == SQLITE_DONE)
            value = "<nada>";
    }
    if (value == "<erro>") value += sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return value;
}

void rawExec(sqlite3 *db, const std::string &sql) {
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << sql << ": " << message;
}

std::string valueOf(const std::string &connection, const std::string &sql) {
    db::Query q(connection);
    q.setSqlText(sql);
    q.open();
    return q.field(0).isNull() ? "<null>" : q.field(0).asString();
}

void execute(const std::string &connection, const std::string &sql) {
    db::Query q(connection);
    q.setSqlText(sql);
    q.execute();
}

// A host as the header tells it: its own connection, in multi-thread mode
// (no mutex: the host uses it from one thread), the server's extension
// loaded, its session written, then handed over.
class HostSibling : public ::testing::Test {
protected:
    void SetUp() override {
        const auto &fixture = conferencia::testing::demoFixture();
        password_ = *fixture.settings.value(data::Settings::kPassword);
        rolePassword_ = *fixture.settings.value(data::Settings::kRolePassword);
        path_ = conferencia::testing::copyOfDemoDatabase("sibling.db");
        host_ = openHost(path_);
    }
    void TearDown() override {
        shared_.reset();
        sqlite3_close(host_);
    }

    static sqlite3 *openHost(const std::string &path) {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), SQLITE_OK);
        db::ensureServerExtension(db);
        return db;
    }

    void attach(sqlite3 *db) {
        handle_ = {CONFERENCIA_HANDLE_MAGIC, sizeof(conferencia_db_handle), CONFERENCIA_KIND_SQLITE, 1, db};
        shared_ = std::make_unique<db::Database>("data_base");
        shared_->attachHandle(&handle_);
    }

    // What a host sets before handing its connection over.
    void writeHostSession() {
        rawExec(host_, "INSERT INTO NORVA__NORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('PAINEL', 'contas', 4)");
        rawExec(host_, "SELECT NORVA_SERVIDOR_LOGIN('demo', '" + password_ + "')");
        attach(host_);
        execute("data_base", "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(3); END;");
        execute("data_base", "BEGIN NORVA.SET_NLS_PARAMETERS; END;");
        execute("data_base", "SET ROLE NORVA_USER IDENTIFIED BY \"" + rolePassword_ + "\"");
        rawExec(host_, "CREATE TEMP TABLE PROPRIA_DO_HOST (X); INSERT INTO PROPRIA_DO_HOST VALUES (1)");
    }

    std::string password_, rolePassword_, path_;
    sqlite3 *host_ = nullptr;
    conferencia_db_handle handle_{};
    std::unique_ptr<db::Database> shared_;
};

TEST_F(HostSibling, CarriesTheHostsSessionAndNothingElse) {
    writeHostSession();
    const std::unique_ptr<db::Database> own = shared_->openHostSibling("propria");
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->connection().nativeHandle(), static_cast<void *>(host_));

    struct Case {
        const char *what;
        const char *sql;
        const char *expected;
    } cases[] = {
        {"the session table's rows", "select c_value from norva.norva_session where name = 'PAINEL'", "contas"},
        {"the company", "select norva.pkg_norva.get_empresa from dual", "3"},
        {"the user logged in", "select lower(user) from dual", "demo"},
        {"the date format", "select to_char(date '2026-03-05') from dual", "05/03/2026"},
        {"the decimal character", "select to_char(1234.5) from dual", "1234,5"},
        {"the month names", "select to_char(date '2026-03-05', 'FMMonth') from dual", "Março"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valueOf("propria", c.sql), c.expected) << c.what;
        EXPECT_EQ(valueOf("data_base", c.sql), c.expected) << c.what << " (the host's own)";
    }
    auto *ownNative = static_cast<sqlite3 *>(own->connection().nativeHandle());
    EXPECT_EQ(rawValue(ownNative, "SELECT PAPEL FROM NORVA__PAPEL_SESSAO"), "NORVA_USER");
    EXPECT_EQ(rawValue(ownNative, "SELECT count(*) FROM temp.sqlite_master WHERE name = 'PROPRIA_DO_HOST'"), "0")
        << "a table of the host's own stays the host's";

    // A copy taken at opening: what the host changes later is its own.
    execute("data_base", "BEGIN NORVA.PKG_NORVA.SET_EMPRESA(5); END;");
    EXPECT_EQ(valueOf("propria", "select norva.pkg_norva.get_empresa from dual"), "3");
    EXPECT_EQ(rawValue(host_, "SELECT count(*) FROM NORVA__NORVA_SESSION WHERE NAME = 'PAINEL'"), "1");
}

TEST_F(HostSibling, NoneForAPrivateDatabaseOrWithoutAHostsConnection) {
    for (const char *privateName : {":memory:", ""}) {
        sqlite3 *db = openHost(privateName);
        attach(db);
        EXPECT_EQ(shared_->openHostSibling("propria"), nullptr) << '"' << privateName << '"';
        shared_.reset();
        sqlite3_close(db);
    }
    db::Database ownLogin("data_base");
    EXPECT_EQ(ownLogin.openHostSibling("propria"), nullptr);
}

TEST_F(HostSibling, TheHostQueriesItsConnectionWhileALongStatementRunsBeside) {
    writeHostSession();
    const std::unique_ptr<db::Database> own = shared_->openHostSibling("propria");
    ASSERT_NE(own, nullptr);
    // Long enough for the host to come in many times meanwhile.
    const std::string pairs =
        "select count(*) from norva_fin.titulo_receber a, norva_fin.titulo_receber b where a.valor < b.valor";
    db::Query longQuery("data_base");
    longQuery.setSqlText(pairs);
    std::atomic<bool> done{false};
    db::RowSet rows;
    std::string failure;
    std::thread worker([&] {
        try {
            rows = longQuery.fetchOn(*own);
        } catch (const std::exception &e) {
            failure = e.what();
        }
        done.store(true);
    });
    const std::string titles = rawValue(host_, "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER");
    int visits = 0;
    while (!done.load()) {
        EXPECT_EQ(rawValue(host_, "SELECT count(*) FROM NORVA_FIN__TITULO_RECEBER"), titles);
        ++visits;
    }
    worker.join();
    ASSERT_EQ(failure, "");
    EXPECT_GT(visits, 10);

    // The rows become the query's own, opened on the host's connection.
    longQuery.openFetched(std::move(rows));
    ASSERT_TRUE(longQuery.active());
    EXPECT_EQ(longQuery.field(0).asString(), valueOf("data_base", pairs));
    shared_->close();
    EXPECT_FALSE(longQuery.active()) << "closed with the connection it belongs to";
}

TEST_F(HostSibling, ItsStatementIsInterruptedFromTheHostsThread) {
    writeHostSession();
    const std::unique_ptr<db::Database> own = shared_->openHostSibling("propria");
    ASSERT_NE(own, nullptr);
    db::Query endless("data_base");
    endless.setSqlText(
        "select count(*) from norva_fin.titulo_receber a, norva_fin.titulo_receber b, norva_fin.titulo_receber c");
    std::string failure;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            endless.fetchOn(*own);
        } catch (const db::DbError &e) {
            failure = e.message();
        }
        done.store(true);
    });
    while (!done.load()) {
        own->interrupt();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    worker.join();
    EXPECT_NE(failure.find("ORA-01013"), std::string::npos) << failure;
    EXPECT_FALSE(endless.active());
}

}  // namespace
