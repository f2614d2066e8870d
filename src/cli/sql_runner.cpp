#include "cli/sql_runner.h"

#include <stdexcept>

#include "cli/arguments.h"
#include "cli/csv_output.h"
#include "cli/describe_object.h"
#include "cli/explain_plan.h"
#include "cli/result_writer.h"
#include "data/shared_connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/driver.h"
#include "platform/db/query.h"

namespace conferencia::cli {
namespace {

// Puts a blank line before a result's first line when another result came before.
class SeparatedWriter : public ResultWriter {
public:
    SeparatedWriter(ResultWriter &inner, std::ostream &out, bool &printed)
        : inner_(inner), out_(out), printed_(printed) {}
    void columns(const std::vector<db::ColumnInfo> &columns) override { inner_.columns(columns); }
    void row(const db::ForwardRow &row) override {
        separate();
        inner_.row(row);
    }
    void finish() override {
        separate();
        inner_.finish();
    }

private:
    void separate() {
        if (started_) return;
        started_ = true;
        if (printed_) out_ << '\n';
        printed_ = true;
    }

    ResultWriter &inner_;
    std::ostream &out_;
    bool &printed_;
    bool started_ = false;
};

constexpr const char *kPrefix = "conferencia sql: ";

}  // namespace

void SqlRunner::printLines(const std::vector<std::string> &lines) {
    if (printed_) out_ << '\n';
    printed_ = true;
    for (const std::string &line : lines) out_ << line << '\n';
    out_.flush();
    checkWritten(out_);
}

bool SqlRunner::answeredHere(db::Database &database, const std::string &statement) {
    if (const auto name = describedName(statement)) {
        const auto description = describeObject(database, *name);
        if (!description) throw db::DbError::usage(describeNotFoundMessage(*name));
        if (printed_) out_ << '\n';
        printed_ = true;
        out_ << *description;
        out_.flush();
        checkWritten(out_);
        return true;
    }
    if (planOnly_) {
        if (const auto lines = explainPlan(database, statement)) {
            printLines(*lines);
            return true;
        }
        // An Oracle server explains its own plan.
        db::Query explain(data::kSharedConnectionName);
        explain.setSqlText("EXPLAIN PLAN FOR " + statement);
        explain.execSql();
        const bool planOnly = planOnly_;
        planOnly_ = false;
        struct Restore {
            bool &flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{planOnly_, planOnly};
        run("SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY)", false, false);
        return true;
    }
    if (const auto lines = plans_.run(database, statement)) {
        // "Explicado." is told, as a count is; a plan displayed is data.
        if (explainedStatement(statement)) {
            for (const std::string &line : *lines) err_ << line << '\n';
        } else {
            printLines(*lines);
        }
        return true;
    }
    return false;
}

void SqlRunner::run(const std::string &statement, bool plsql, bool everyParam) {
    const LineCommand command = lineCommandOf(statement);
    if (command == LineCommand::Unsupported) throw UsageError(unsupportedCommandMessage(statement));
    if (command == LineCommand::Execute) return run(executedBlock(statement), true, everyParam);
    if (db::Database *database = db::Database::find(data::kSharedConnectionName))
        if (answeredHere(*database, statement)) return;
    db::Query q(data::kSharedConnectionName);
    q.setSqlText(statement);
    for (const auto &p : params_) {
        if (q.hasParam(p.name)) q.bind(p.name, p.value);
        else if (everyParam) throw UsageError("a instrução não tem o parâmetro :" + p.name);
    }
    if (!printed_ && output_.format == OutputFormat::Csv && output_.regional) out_ << kUtf8Mark;
    const std::unique_ptr<ResultWriter> writer = makeResultWriter(output_, out_);
    SeparatedWriter separated(*writer, out_, printed_);
    if (q.executeForward(separated)) {
        separated.finish();
    } else if (plsql) {
        // A block reports its success as SQL*Plus does; its row count means nothing.
        err_ << "Procedimento PL/SQL concluído com sucesso.\n";
    } else {
        err_ << rowsTouchedMessage(statement, q.rowsAffected()) << '\n';
    }
    out_.flush();
    checkWritten(out_);
}

void SqlRunner::requireParamsUsed(const std::vector<ScriptStatement> &script) const {
    for (const auto &p : params_) {
        bool used = false;
        for (const auto &s : script) {
            if (transactionControlOf(s.text) != TransactionControl::None) continue;
            db::Query q(data::kSharedConnectionName);
            q.setSqlText(s.text);
            if (q.hasParam(p.name)) used = true;
        }
        if (!used) throw UsageError("nenhuma instrução do script tem o parâmetro :" + p.name);
    }
}

SqlScriptSession::SqlScriptSession(db::Database &database, SqlRunner &runner, std::ostream &err, bool stopOnError,
                                   bool withLines)
    : database_(database), runner_(runner), err_(err), stopOnError_(stopOnError), withLines_(withLines) {
    begin();
}

void SqlScriptSession::begin() {
    if (!database_.connection().inTransaction()) database_.startTransaction();
}

bool SqlScriptSession::run(const ScriptStatement &statement) {
    try {
        switch (transactionControlOf(statement.text)) {
            case TransactionControl::Commit:
                database_.commit();
                err_ << "Commit concluído.\n";
                break;
            case TransactionControl::Rollback:
                database_.rollback();
                err_ << "Rollback concluído.\n";
                break;
            case TransactionControl::None:
                runner_.run(statement.text, statement.plsql, false);
                break;
        }
        begin();
        return true;
    } catch (const OutputError &) {
        // Nobody reads any more: the script ends here, --continuar or not.
        database_.rollback();
        throw;
    } catch (const std::exception &e) {
        ++failures_;
        err_ << kPrefix;
        if (withLines_) err_ << "linha " << statement.line << ": ";
        err_ << e.what() << '\n';
    }
    if (stopOnError_) {
        database_.rollback();
        err_ << kPrefix << "o script parou na instrução da linha " << statement.line
             << "; o que ele alterou depois do último COMMIT foi desfeito (rollback)\n";
    } else {
        begin();
    }
    return false;
}

void SqlScriptSession::finish() { database_.commit(); }

int runSqlScript(const std::vector<ScriptStatement> &script, db::Database &database, SqlRunner &runner,
                 std::ostream &err, bool continueOnError) {
    SqlScriptSession session(database, runner, err, !continueOnError, true);
    for (const auto &statement : script)
        if (!session.run(statement) && !continueOnError) return 1;
    session.finish();
    if (session.failures() == 0) return 0;
    err << kPrefix << session.failures() << (session.failures() == 1 ? " instrução falhou" : " instruções falharam")
        << "; as demais foram confirmadas (commit)\n";
    return 1;
}

}  // namespace conferencia::cli
