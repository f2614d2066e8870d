// conferencia sql (--database FILE [--company N] | --odbc CONNECTION) [--param NAME=VALUE]... (--file F | STATEMENT)

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/own_login.h"
#include "cli/tsv_output.h"
#include "data/shared_connection.h"
#include "platform/db/database.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/date_time.h"
#include "platform/db/query.h"

namespace conferencia::cli {
namespace {

std::string readStatement(const Arguments &a) {
    if (auto file = a.value("file")) {
        if (!a.positional().empty()) throw UsageError("dê a instrução por --file ou na linha de comando, não as duas");
        std::ifstream in(*file, std::ios::binary);
        if (!in) throw UsageError("não foi possível ler o arquivo " + *file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    if (a.positional().size() != 1) throw UsageError("dê uma instrução SQL (entre aspas) ou --file ARQUIVO");
    return a.positional()[0];
}

// yyyy-mm-dd binds a date, a number binds a float, anything else a text.
db::ParamValue parseValue(const std::string &text) {
    if (text.size() == 10)
        if (auto date = db::parseIso(text)) return db::ParamValue::ofDate(*date);
    if (!text.empty()) {
        char *end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        if (*end == '\0' && !std::isspace(static_cast<unsigned char>(text[0]))) return db::ParamValue::ofFloat(number);
    }
    return db::ParamValue::ofText(text);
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
    const Arguments a(args, {"database", "odbc", "company", "param", "file"}, {});
    const std::string statement = readStatement(a);
    std::optional<OwnLogin> login;
    std::unique_ptr<db::Database> odbc;
    if (const auto connectionString = a.value("odbc")) {
        if (a.value("database") || a.value("company")) throw UsageError("--odbc não se combina com --database nem --company");
        odbc = odbcConnection(*connectionString);
    } else {
        login.emplace(a.required("database"), a.integer("company").value_or(1));
    }

    db::Query q(data::kSharedConnectionName);
    q.setSqlText(statement);
    for (const auto &p : a.all("param")) {
        const auto eq = p.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--param espera NOME=VALOR, recebeu \"" + p + "\"");
        const std::string name = p.substr(0, eq);
        if (!q.hasParam(name)) throw UsageError("a instrução não tem o parâmetro :" + name);
        q.bind(name, parseValue(p.substr(eq + 1)));
    }
    if (q.execute()) {
        writeTsv(q.rows(), std::cout);
    } else {
        std::cout << q.rowsAffected() << '\n';
    }
    std::cout.flush();
    return 0;
}

const CommandRegistration registration(
    {"sql",
     "  sql (--database ARQUIVO [--company N] | --odbc CONEXÃO) [--param NOME=VALOR]... (--file F | INSTRUÇÃO)\n"
     "      executa uma instrução e escreve o resultado separado por tabulações; --odbc conecta por\n"
     "      uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\" ou \"Driver=...;...\")\n",
     runSql});

}  // namespace

}  // namespace conferencia::cli
