#include "query_plan.h"

#include <map>
#include <regex>

#include "platform/db/db_error.h"
#include "catalog_runner.h"
#include "platform/db/oracle/connection_catalog.h"
#include "platform/db/oracle/translator.h"
#include "sqlite_connection.h"
#include "sqlite_errors.h"

namespace conferencia::db::sqlite {
namespace {

// NORVA_FIN__TITULO_RECEBER is NORVA_FIN.TITULO_RECEBER to the statements.
std::string serverNames(const std::string &text) {
    static const std::regex physical("\\b(NORVA(?:_[A-Z]+)?)__([A-Z0-9_$#]+)");
    return std::regex_replace(text, physical, "$1.$2");
}

// The tables of the translated statement with their aliases: the engine's
// plan names a table by its alias when it has one.
std::vector<std::pair<std::string, std::string>> aliasesOf(const std::string &sql) {
    static const std::regex aliased(
        "\\b(NORVA(?:_[A-Z]+)?__[A-Z0-9_$#]+|DUAL)\\s+(?:AS\\s+)?\"?([A-Za-z_][A-Za-z0-9_$#]*)\"?");
    static const std::regex keyword(
        "^(WHERE|ON|JOIN|LEFT|RIGHT|INNER|CROSS|FULL|NATURAL|GROUP|ORDER|UNION|EXCEPT|INTERSECT|LIMIT|SET|VALUES|"
        "SELECT|USING|AS|WINDOW|HAVING|FROM)$",
        std::regex::icase);
    std::vector<std::pair<std::string, std::string>> aliases;
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), aliased); it != std::sregex_iterator(); ++it) {
        const std::string alias = (*it)[2];
        if (std::regex_match(alias, keyword)) continue;
        aliases.emplace_back(alias, serverNames((*it)[1]));
    }
    return aliases;
}

std::string tableName(const std::string &name, const std::vector<std::pair<std::string, std::string>> &aliases) {
    for (const auto &[alias, table] : aliases)
        if (alias == name && alias != table) return table + " " + alias;
    return serverNames(name);
}

void runPlan(sqlite3 *db, const std::string &sql, std::vector<std::string> &lines) {
    sqlite3_stmt *stmt = nullptr;
    const std::string explain = "EXPLAIN QUERY PLAN " + sql;
    int rc = sqlite3_prepare_v2(db, explain.c_str(), static_cast<int>(explain.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw serverErrorFrom(db, rc);
    }
    const auto aliases = aliasesOf(sql);
    std::map<int, int> depth;  // step id: its level
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int id = sqlite3_column_int(stmt, 0);
        const int parent = sqlite3_column_int(stmt, 1);
        const auto found = depth.find(parent);
        const int level = found == depth.end() ? 0 : found->second + 1;
        depth[id] = level;
        const auto *detail = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3));
        lines.push_back(std::string(static_cast<std::size_t>(level) * 2, ' ') + planLine(detail ? detail : "", aliases));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) throw serverErrorFrom(db, rc);
}

}  // namespace

std::string planLine(const std::string &detail, const std::vector<std::pair<std::string, std::string>> &aliases) {
    static const std::regex scan("^SCAN (\\S+)( LEFT-JOIN)?$");
    static const std::regex scanIndex("^SCAN (\\S+) USING (COVERING )?INDEX (\\S+)$");
    static const std::regex search("^SEARCH (\\S+) USING (COVERING )?INDEX (\\S+) \\((.*)\\)$");
    static const std::regex searchKey("^SEARCH (\\S+) USING INTEGER PRIMARY KEY \\((.*)\\)$");
    static const std::regex automatic("^(SEARCH|SCAN) (\\S+) USING AUTOMATIC (COVERING |PARTIAL )*INDEX \\((.*)\\)$");
    static const std::regex sort("^USE TEMP B-TREE FOR (.*)$");
    std::smatch m;
    if (std::regex_match(detail, m, scan))
        return "lê toda a tabela " + tableName(m[1], aliases) + (m[2].matched ? " (junção externa)" : "");
    if (std::regex_match(detail, m, scanIndex))
        return "lê toda a tabela " + tableName(m[1], aliases) + " na ordem do índice " + m[3].str() +
               (m[2].matched ? " (só o índice)" : "");
    if (std::regex_match(detail, m, search))
        return "busca em " + tableName(m[1], aliases) + " pelo índice " + m[3].str() + " (" + m[4].str() + ")" +
               (m[2].matched ? " (só o índice)" : "");
    if (std::regex_match(detail, m, searchKey))
        return "busca em " + tableName(m[1], aliases) + " pela chave interna da linha (" + m[2].str() + ")";
    if (std::regex_match(detail, m, automatic))
        return "busca em " + tableName(m[2], aliases) + " por um índice provisório que o banco monta (" + m[4].str() +
               ")";
    if (std::regex_match(detail, m, sort)) return "ordena numa área temporária para " + m[1].str();
    // The engine's other steps, word for word.
    static const std::pair<std::regex, const char *> kSteps[] = {
        {std::regex("^CORRELATED SCALAR SUBQUERY (\\d+)$"), "subconsulta $1, refeita a cada linha"},
        {std::regex("^SCALAR SUBQUERY (\\d+)$"), "subconsulta $1, feita uma vez"},
        {std::regex("^CORRELATED LIST SUBQUERY (\\d+)$"), "lista da subconsulta $1, refeita a cada linha"},
        {std::regex("^LIST SUBQUERY (\\d+)$"), "lista da subconsulta $1, feita uma vez"},
        {std::regex("^CO-ROUTINE (\\S+)$"), "subconsulta $1, lida à medida que a consulta avança"},
        {std::regex("^MATERIALIZE (\\S+)$"), "subconsulta $1, guardada numa área temporária"},
        {std::regex("^COMPOUND QUERY$"), "consulta composta"},
        {std::regex("^LEFT-MOST SUBQUERY$"), "primeira parte"},
        {std::regex("^SCAN CONSTANT ROW$"), "uma linha de valores"},
    };
    for (const auto &[pattern, words] : kSteps)
        if (std::regex_match(detail, pattern)) return std::regex_replace(detail, pattern, words);
    return serverNames(detail);
}

bool isEmbeddedConnection(const DriverConnection &connection) {
    return dynamic_cast<const SqliteConnection *>(&connection) != nullptr;
}

std::optional<std::vector<std::string>> queryPlan(DriverConnection &connection, const std::string &statement) {
    auto *embedded = dynamic_cast<SqliteConnection *>(&connection);
    if (!embedded) return std::nullopt;
    auto *db = static_cast<sqlite3 *>(embedded->nativeHandle());
    oracle::ConnectionCatalog catalog;
    catalog.load(catalogRunner(db));
    const oracle::TranslatedStatement t = oracle::translate(statement, catalog);
    if (t.kind != oracle::TranslatedStatement::Kind::Query && t.kind != oracle::TranslatedStatement::Kind::Dml)
        throw DbError::usage("só SELECT, INSERT, UPDATE e DELETE têm plano de execução");
    std::vector<std::string> lines;
    for (const std::string &step : t.steps) runPlan(db, step, lines);
    return lines;
}

}  // namespace conferencia::db::sqlite
