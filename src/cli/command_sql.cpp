// conferencia sql (--database FILE [--company N] | --odbc CONNECTION) [--codificacao utf-8|windows-1252]
//                 [--param NAME[:TYPE]=VALUE]... [--plano] (--file F | STATEMENT)

#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/company_check.h"
#include "cli/describe_object.h"
#include "cli/explain_plan.h"
#include "cli/input_files.h"
#include "cli/own_login.h"
#include "cli/param_argument.h"
#include "cli/tsv_output.h"
#include "data/shared_connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/query.h"
#include "platform/secrets/secret_memory.h"

namespace conferencia::cli {
namespace {

// A script written for SQL*Plus ends its statement with a line holding only
// "/": that line is the tool's "run it", not part of the statement.
std::string withoutRunLine(std::string text) {
    std::size_t end = text.find_last_not_of(" \t\r\n");
    if (end == std::string::npos || text[end] != '/') return text;
    const std::size_t lineStart = text.find_last_of('\n', end);
    if (lineStart == std::string::npos) return text;
    if (text.find_first_not_of(" \t\r", lineStart + 1) != end) return text;
    text.erase(lineStart + 1);
    return text;
}

std::string readStatement(const Arguments &a, InputEncoding encoding) {
    if (auto file = a.value("file")) {
        if (!a.positional().empty()) throw UsageError("dê a instrução por --file ou na linha de comando, não as duas");
        return withoutRunLine(readTextFile(*file, encoding));
    }
    if (a.positional().size() != 1) throw UsageError("dê uma instrução SQL (entre aspas) ou --file ARQUIVO");
    return inputText(a.positional()[0], encoding, "a instrução");
}

// The shared connection logged in through ODBC with the connection string
// alone: the server session gets no role, language or company of ours.
std::unique_ptr<db::Database> odbcConnection(const std::string &connectionString) {
    db::registerOdbcDriver();
    auto database = std::make_unique<db::Database>(data::kSharedConnectionName, db::odbc::kDriverName);
    database->setParams(db::ConnectionParams({std::string(db::odbc::kConnectionParam) + "=" + connectionString}));
    return database;
}

// True for an anonymous PL/SQL block: after blanks and comments the
// statement starts with BEGIN or DECLARE.
bool isPlsqlBlock(std::string_view s) {
    std::size_t i = 0;
    for (;;) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == '\f')) ++i;
        if (s.substr(i, 2) == "--") {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.substr(i, 2) == "/*") {
            const std::size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) return false;
            i = end + 2;
        } else {
            break;
        }
    }
    std::string word;
    while (i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z'))) {
        word += static_cast<char>(s[i] >= 'a' ? s[i] - 'a' + 'A' : s[i]);
        ++i;
    }
    return word == "BEGIN" || word == "DECLARE";
}

// DESCRIBE, --plano and EXPLAIN PLAN FOR / DBMS_XPLAN.DISPLAY, which
// SQL*Plus answers itself (DESCRIBE) or the embedded database explains;
// false for any other statement. On an Oracle server the plan is the
// server's own: EXPLAIN PLAN FOR and DISPLAY run there.
bool printedByTheConsole(const std::string &statement, bool plan, db::Database *odbc) {
    db::Database &database = odbc ? *odbc : *db::Database::find(data::kSharedConnectionName);
    if (const auto name = describedName(statement)) {
        const auto description = describeObject(database, *name);
        if (!description) throw db::DbError::usage(describeNotFoundMessage(*name));
        std::cout << *description;
        return true;
    }
    std::optional<std::vector<std::string>> lines;
    if (plan) {
        lines = explainPlan(database, statement);
        if (!lines) {
            db::Query explain(data::kSharedConnectionName);
            explain.setSqlText("EXPLAIN PLAN FOR " + statement);
            explain.execSql();
            db::Query display(data::kSharedConnectionName);
            display.setSqlText("SELECT * FROM TABLE(DBMS_XPLAN.DISPLAY)");
            TsvWriter writer(std::cout);
            display.executeForward(writer);
            writer.finish();
            writer.checkOutput();
            return true;
        }
    } else {
        PlanSession session;
        lines = session.run(database, statement);
    }
    if (!lines) return false;
    for (const std::string &line : *lines) std::cout << line << '\n';
    std::cout.flush();
    return true;
}

int runSql(const std::vector<std::string> &args) {
    const Arguments a(args, ArgumentSpec{{"database", "odbc", "company", "file", "codificacao"}, {"plano"}, {"param"}, 1});
    const InputEncoding encoding = parseInputEncoding(a.value("codificacao"));
    const std::string statement = readStatement(a, encoding);
    const std::vector<ParamArgument> params = parseParamArguments(a.all("param"), encoding);
    // A connection string may carry a password, and so may the settings.
    const secrets::UndumpableScope undumpable;
    std::optional<OwnLogin> login;
    std::unique_ptr<db::Database> odbc;
    if (const auto connectionString = a.value("odbc")) {
        if (a.value("database") || a.value("company")) throw UsageError("--odbc não se combina com --database nem --company");
        odbc = odbcConnection(*connectionString);
    } else {
        login.emplace(a.required("database"), a.integer("company", 1, kMaxCode).value_or(1));
    }
    if (const auto company = a.integer("company", 1, kMaxCode)) requireCompany(*company);

    db::Query q(data::kSharedConnectionName);
    q.setSqlText(statement);
    for (const auto &p : params) {
        if (!q.hasParam(p.name)) throw UsageError("a instrução não tem o parâmetro :" + p.name);
        q.bind(p.name, p.value);
    }
    // One session is all this command opens: once logged in, the passwords
    // have done their work.
    if (login) {
        login->module().Database1().open();
        login->module().forgetSecrets();
    }
    if (printedByTheConsole(statement, a.flag("plano"), odbc.get())) return 0;
    TsvWriter writer(std::cout);
    // A block reports its success as SQL*Plus does; its row count means nothing.
    if (q.executeForward(writer)) {
        writer.finish();
    } else {
        if (isPlsqlBlock(statement)) std::cout << "Procedimento PL/SQL concluído com sucesso.\n";
        else std::cout << q.rowsAffected() << '\n';
    }
    std::cout.flush();
    writer.checkOutput();
    return 0;
}

const CommandRegistration registration(
    {"sql",
     "  sql (--database ARQUIVO [--company N] | --odbc CONEXÃO) [--codificacao utf-8|windows-1252]\n"
     "      [--param NOME[:TIPO]=VALOR]... [--plano] (--file F | [--] INSTRUÇÃO)\n"
     "      executa uma instrução e escreve o resultado separado por tabulações, linha a linha\n"
     "      --odbc: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\" ou \"Driver=...;...\")\n"
     "      --param: aaaa-mm-dd (ou aaaa-mm-dd hh:mm:ss) é uma data, 123 ou -4.5 é um número,\n"
     "               o resto é texto; uma data inválida (2026-02-30, 31/12/2026) é um erro.\n"
     "               TIPO força o tipo: texto (--param codigo:texto=007), data ou numero\n"
     "      --file: texto em UTF-8 (com ou sem a marca BOM); a última linha pode ser \"/\",\n"
     "              como nos scripts do SQL*Plus. UTF-16 é recusado\n"
     "      --codificacao: como estão escritos o arquivo de --file, a instrução e os valores de --param:\n"
     "               utf-8 (o padrão; um texto que não é UTF-8 válido é recusado com a linha e a coluna)\n"
     "               ou windows-1252 (o \"ANSI\" do Bloco de Notas e do Excel no Windows), convertido\n"
     "               para UTF-8; um arquivo com a marca BOM do UTF-8 é sempre lido como UTF-8\n"
     "      --plano: mostra o plano de execução da instrução em vez de executá-la\n"
     "      DESC[RIBE] tabela: as colunas da tabela ou visão (Name, Null?, Type), como no SQL*Plus\n"
     "      --: termina as opções (uma instrução que começa com \"-- comentário\" vem depois dele)\n"
     "      saída 0, ou 1 com o erro na saída de erros\n",
     runSql});

}  // namespace

}  // namespace conferencia::cli
