// conferencia sql (--database FILE [--empresa N] | --odbc CONNECTION) [--codificacao utf-8|windows-1252]
//                 [--formato tsv|csv|tabela] [--regional] [--param NAME[:TYPE]=VALUE]...
//                 [--continuar] [--file F|- | STATEMENT]

#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/company_check.h"
#include "cli/input_files.h"
#include "cli/own_login.h"
#include "cli/param_argument.h"
#include "cli/sql_console.h"
#include "cli/sql_runner.h"
#include "cli/sql_script_splitter.h"
#include "data/shared_connection.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/db/query.h"
#include "platform/secrets/secret_memory.h"

namespace conferencia::cli {
namespace {

// What the call runs: one statement of the command line, a script (a
// file, or standard input when it is not a terminal) or the console.
struct SqlSource {
    enum Kind { Statement, Script, Console } kind = Statement;
    std::string statement;
    std::vector<ScriptStatement> script;
};

std::vector<ScriptStatement> scriptOf(const std::string &text, const std::string &what) {
    std::vector<ScriptStatement> script = splitSqlScript(text);
    if (script.empty()) throw UsageError(what + " não tem nenhuma instrução");
    return script;
}

SqlSource readSource(const Arguments &a, InputEncoding encoding) {
    SqlSource source;
    if (auto file = a.value("file")) {
        if (!a.positional().empty()) throw UsageError("dê a instrução por --file ou na linha de comando, não as duas");
        source.kind = SqlSource::Script;
        source.script = *file == "-" ? scriptOf(readStandardInput(encoding), "a entrada padrão")
                                     : scriptOf(readTextFile(*file, encoding), "o arquivo " + pathForMessage(*file));
        return source;
    }
    if (a.positional().size() == 1) {
        if (a.flag("continuar")) throw UsageError("--continuar vale para um script (--file ou a entrada padrão)");
        source.statement = inputText(a.positional()[0], encoding, "a instrução");
        return source;
    }
    if (::isatty(STDIN_FILENO)) {
        source.kind = SqlSource::Console;
        return source;
    }
    source.kind = SqlSource::Script;
    const std::string text = readStandardInput(encoding);
    if (splitSqlScript(text).empty())
        throw UsageError("dê uma instrução SQL (entre aspas), --file ARQUIVO ou um script na entrada padrão");
    source.script = scriptOf(text, "a entrada padrão");
    return source;
}

// The shared connection logged in through ODBC with the connection string
// alone: the server session gets no role, language or company of ours.
std::unique_ptr<db::Database> odbcConnection(const std::string &connectionString) {
    // The driver is registered before a Database is made that names it. The caller owns the result
    // and must keep it while queries use the shared connection name.
    db::registerOdbcDriver();
    auto database = std::make_unique<db::Database>(data::kSharedConnectionName, db::odbc::kDriverName);
    database->setParams(db::ConnectionParams({std::string(db::odbc::kConnectionParam) + "=" + connectionString}));
    return database;
}

int runSql(const std::vector<std::string> &args) {
    const Arguments a(args, ArgumentSpec{{"database", "odbc", "empresa", "file", "codificacao", "formato"},
                                         {"continuar", "regional", "plano"},
                                         {"param"},
                                         1});
    const InputEncoding encoding = parseInputEncoding(a.value("codificacao"));
    const OutputChoice output{parseOutputFormat(a.value("formato"), ::isatty(STDOUT_FILENO)), a.flag("regional")};
    if (output.regional && output.format == OutputFormat::Tsv)
        throw UsageError("--regional vale para --formato csv e tabela; o TSV escreve sempre os números com \".\"");
    const SqlSource source = readSource(a, encoding);
    std::vector<ParamArgument> params = parseParamArguments(a.all("param"), encoding);
    // A connection string may carry a password, and so may the settings.
    const secrets::UndumpableScope undumpable;
    std::optional<OwnLogin> login;
    std::unique_ptr<db::Database> odbc;
    if (const auto connectionString = a.value("odbc")) {
        if (a.value("database") || a.value("empresa")) throw UsageError("--odbc não se combina com --database nem --empresa");
        odbc = odbcConnection(*connectionString);
    } else {
        login.emplace(a.required("database"), a.integer("empresa", 1, kMaxCode).value_or(1));
    }
    if (const auto company = a.integer("empresa", 1, kMaxCode)) requireCompany(*company);

    // One session is all this command opens: once logged in, the passwords
    // have done their work.
    if (login) {
        login->module().Database1().open();
        login->module().forgetSecrets();
    }
    SqlRunner runner(output, std::move(params), std::cout, std::cerr);
    runner.setPlanOnly(a.flag("plano"));
    if (source.kind == SqlSource::Statement) {
        runner.run(source.statement, isPlsqlBlock(source.statement), true);
        return 0;
    }
    db::Database *database = db::Database::find(data::kSharedConnectionName);
    if (!database) throw std::logic_error("a conexão compartilhada não foi criada");
    if (source.kind == SqlSource::Console) return runSqlConsole(*database, runner, std::cerr, encoding);
    runner.requireParamsUsed(source.script);
    return runSqlScript(source.script, *database, runner, std::cerr, a.flag("continuar"));
}

const CommandRegistration registration(
    {"sql",
     "  sql (--database ARQUIVO [--empresa N] | --odbc CONEXÃO) [--codificacao utf-8|windows-1252]\n"
     "      [--formato tsv|csv|tabela] [--regional] [--param NOME[:TIPO]=VALOR]...\n"
     "      [--continuar] [--plano] [--file F | --file - | [--] INSTRUÇÃO]\n"
     "      executa uma instrução, um script ou, sem nenhum dos dois num terminal, o console (SQL> )\n"
     "      INSTRUÇÃO: uma instrução só, confirmada (commit) ao terminar\n"
     "      --file: um script no estilo do SQL*Plus (--file - ou um pipe: a entrada padrão); cada\n"
     "              instrução termina com ; ou com uma linha só com /, um bloco PL/SQL com a linha /;\n"
     "              linhas em branco, comentários -- e linhas REM entre elas; EXIT ou QUIT encerra.\n"
     "              O script é uma transação: COMMIT e ROLLBACK valem onde estão e o fim do script\n"
     "              confirma o resto. No primeiro erro o script para, diz a linha da instrução,\n"
     "              desfaz o que não foi confirmado e sai com 1\n"
     "      --continuar: segue depois de um erro; sai com 1 no fim se alguma instrução falhou\n"
     "      console: edição de linha e histórico, instruções de várias linhas terminadas por ; ou /,\n"
     "              exit ou quit para sair (confirmando o que não foi desfeito); aceita o que um script aceita\n"
     "      --formato: tsv (o padrão fora de um terminal: separado por tabulações, \\t \\n \\r \\\\ nos textos),\n"
     "              csv (RFC 4180, com cabeçalho; textos sempre entre aspas, números nunca) ou\n"
     "              tabela (alinhada; o padrão num terminal)\n"
     "      --regional: (com --formato csv ou tabela) números com vírgula decimal e, em CSV, campos\n"
     "              separados por ; (e a marca BOM),\n"
     "              como uma planilha com as configurações do Brasil lê\n"
     "      o resultado de cada instrução vai para a saída padrão, separado do seguinte por uma linha\n"
     "      em branco; as linhas alteradas (\"1.000 linhas atualizadas.\") vão para a saída de erros\n"
     "      --database ARQUIVO: o banco de dados embutido (um banco criado por demo-db)\n"
     "      --empresa N: a empresa da sessão, que deve existir (1 se omitida; --company: o mesmo que --empresa)\n"
     "      --odbc CONEXÃO: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\" ou \"Driver=...;...\")\n"
     "      --param: aaaa-mm-dd (ou aaaa-mm-dd hh:mm:ss) é uma data, 123 ou -4.5 é um número,\n"
     "               o resto é texto; uma data inválida (2026-02-30, 31/12/2026) é um erro.\n"
     "               TIPO força o tipo: texto (--param codigo:texto=007), data ou numero\n"
     "      --file: texto em UTF-8 (com ou sem a marca BOM), linhas CRLF ou LF. UTF-16 é recusado\n"
     "      --codificacao: como estão escritos o script, a instrução e os valores de --param:\n"
     "               utf-8 (o padrão; um texto que não é UTF-8 válido é recusado com a linha e a coluna)\n"
     "               ou windows-1252 (o \"ANSI\" do Bloco de Notas e do Excel no Windows), convertido\n"
     "               para UTF-8; um arquivo com a marca BOM do UTF-8 é sempre lido como UTF-8\n"
     "      --plano: mostra o plano de execução da instrução em vez de executá-la\n"
     "      DESC[RIBE] tabela mostra as colunas da tabela ou visão (Name, Null?, Type), como no SQL*Plus,\n"
     "      e EXEC[UTE] chamada executa a chamada como o bloco \"BEGIN chamada; END;\". Os demais comandos\n"
     "      do SQL*Plus e do psql (SET LINESIZE, SHOW, SPOOL, @arquivo, \\d ...) são recusados pelo nome,\n"
     "      cada um na sua linha. Instruções de definição (CREATE, ALTER, DROP) não são suportadas.\n"
     "      --: termina as opções (uma instrução que começa com \"-- comentário\" vem depois dele)\n"
     "      saída 0, ou 1 com o erro na saída de erros\n",
     runSql});

}  // namespace

}  // namespace conferencia::cli
