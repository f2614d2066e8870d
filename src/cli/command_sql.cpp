// conferencia sql (--database FILE [--company N] | --odbc CONNECTION) [--param NAME[:TYPE]=VALUE]... (--file F | STATEMENT)

#include <iostream>
#include <memory>
#include <optional>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/company_check.h"
#include "cli/input_files.h"
#include "cli/own_login.h"
#include "cli/param_argument.h"
#include "cli/tsv_output.h"
#include "data/shared_connection.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/query.h"

namespace conferencia::cli {
namespace {

std::string readStatement(const Arguments &a) {
    if (auto file = a.value("file")) {
        if (!a.positional().empty()) throw UsageError("dê a instrução por --file ou na linha de comando, não as duas");
        return readTextFile(*file);
    }
    if (a.positional().size() != 1) throw UsageError("dê uma instrução SQL (entre aspas) ou --file ARQUIVO");
    return a.positional()[0];
}

// The shared connection logged in through ODBC with the connection string
// alone: the server session gets no role, language or company of ours.
std::unique_ptr<db::Database> odbcConnection(const std::string &connectionString) {
    db::registerOdbcDriver();
    auto database = std::make_unique<db::Database>(data::kSharedConnectionName, db::odbc::kDriverName);
    database->setParams(db::ConnectionParams({std::string(db::odbc::kConnectionParam) + "=" + connectionString}));
    return database;
}

int runSql(const std::vector<std::string> &args) {
    const Arguments a(args, ArgumentSpec{{"database", "odbc", "company", "file"}, {}, {"param"}, 1});
    const std::string statement = readStatement(a);
    std::vector<ParamArgument> params;
    for (const auto &p : a.all("param")) params.push_back(parseParamArgument(p));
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
    TsvWriter writer(std::cout);
    if (!q.executeForward(writer)) std::cout << q.rowsAffected() << '\n';
    std::cout.flush();
    if (!std::cout) throw std::runtime_error("não foi possível escrever o resultado na saída");
    return 0;
}

const CommandRegistration registration(
    {"sql",
     "  sql (--database ARQUIVO [--company N] | --odbc CONEXÃO) [--param NOME[:TIPO]=VALOR]... (--file F | [--] INSTRUÇÃO)\n"
     "      executa uma instrução e escreve o resultado separado por tabulações, linha a linha\n"
     "      --odbc: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\" ou \"Driver=...;...\")\n"
     "      --param: aaaa-mm-dd (ou aaaa-mm-dd hh:mm:ss) é uma data, 123 ou -4.5 é um número,\n"
     "               o resto é texto; uma data inválida (2026-02-30, 31/12/2026) é um erro.\n"
     "               TIPO força o tipo: texto (--param codigo:texto=007), data ou numero\n"
     "      --file: texto em UTF-8 (com ou sem a marca BOM)\n"
     "      --: termina as opções (uma instrução que começa com \"-- comentário\" vem depois dele)\n"
     "      saída 0, ou 1 com o erro na saída de erros\n",
     runSql});

}  // namespace

}  // namespace conferencia::cli
