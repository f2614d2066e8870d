#pragma once
// A host's own connection to the demo database, as the host application
// keeps it: its handle can be handed to the library.

#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "demo_fixture.h"

namespace conferencia::testing {

class HostSession {
public:
    explicit HostSession(const std::string &databasePath, const std::string &name = "HOST") : db_(name) {
        const auto &f = demoFixture();
        db_.setParams(db::ConnectionParams(
            {"SERVER NAME=" + databasePath, "USER NAME=demo", "PASSWORD=" + *f.settings.value(data::Settings::kPassword)}));
        db_.open();
        handle_ = db::makeHostHandle(CONFERENCIA_KIND_SQLITE, db_.connection().nativeHandle());
    }

    db::Database &database() { return db_; }
    conferencia_db_handle *handle() { return &handle_; }

    /// Writes one session-parameter row on the host's connection.
    void writeRow(const std::string &name, const std::string &value, double position) {
        db::Query q(db_.name());
        q.setSqlText("insert into norva.norva_session (name, c_value, n_value) values (:n, :v, :p)");
        q.bindText("n", name);
        q.bindText("v", value);
        q.bindFloat("p", position);
        q.execSql();
    }

    long long count(const std::string &statement) {
        db::Query q(db_.name());
        q.setSqlText(statement);
        q.open();
        return q.field(0).asInteger();
    }

    void run(const std::string &statement) {
        db::Query q(db_.name());
        q.setSqlText(statement);
        q.execSql();
    }

private:
    db::Database db_;
    conferencia_db_handle handle_{};
};

}  // namespace conferencia::testing
