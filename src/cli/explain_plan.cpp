#include "cli/explain_plan.h"

#include <regex>

#include "platform/db/database.h"
#include "platform/db/sqlite/query_plan.h"

namespace conferencia::cli {

std::optional<std::string> explainedStatement(std::string_view statement) {
    static const std::regex explain("^\\s*EXPLAIN\\s+PLAN\\s+FOR\\s+([\\s\\S]*?)[\\s;]*$", std::regex::icase);
    std::match_results<std::string_view::const_iterator> m;
    if (!std::regex_match(statement.begin(), statement.end(), m, explain) || m[1].length() == 0) return std::nullopt;
    return m[1].str();
}

bool isPlanDisplay(std::string_view statement) {
    static const std::regex display(
        "^\\s*SELECT\\s+\\*\\s+FROM\\s+TABLE\\s*\\(\\s*DBMS_XPLAN\\s*\\.\\s*DISPLAY\\s*(\\(\\s*\\))?\\s*\\)[\\s;]*$",
        std::regex::icase);
    return std::regex_match(statement.begin(), statement.end(), display);
}

std::optional<std::vector<std::string>> explainPlan(db::Database &database, const std::string &statement) {
    auto steps = db::sqlite::queryPlan(database.connection(), statement);
    if (!steps) return std::nullopt;
    std::vector<std::string> lines{"Plano de execução do banco embutido:"};
    for (auto &step : *steps) lines.push_back("  " + std::move(step));
    return lines;
}

std::optional<std::vector<std::string>> PlanSession::run(db::Database &database, std::string_view statement) {
    if (const auto explained = explainedStatement(statement)) {
        auto plan = explainPlan(database, *explained);
        if (!plan) return std::nullopt;
        lastPlan_ = std::move(plan);
        return std::vector<std::string>{"Explicado."};
    }
    if (!isPlanDisplay(statement)) return std::nullopt;
    if (!db::sqlite::isEmbeddedConnection(database.connection())) return std::nullopt;  // the server displays its own
    if (!lastPlan_) return std::vector<std::string>{"Nenhum plano foi explicado nesta sessão (use EXPLAIN PLAN FOR instrução)."};
    return lastPlan_;
}

}  // namespace conferencia::cli
