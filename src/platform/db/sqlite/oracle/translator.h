#pragma once
// Translates one statement of the Oracle dialect that this system's
// statements use into SQLite statements with Oracle's meaning.

#include <string>
#include <string_view>
#include <vector>

#include "server_catalog.h"

namespace conferencia::oracle {

struct TranslatedStatement {
    enum class Kind {
        Query,    // one SELECT; steps has one entry
        Dml,      // one INSERT, UPDATE or DELETE; steps has one entry
        Block,    // BEGIN ... END; anonymous block: steps run in order, all or nothing
        SetRole,  // SET ROLE name IDENTIFIED BY "password": no steps
    };
    Kind kind = Kind::Query;
    std::vector<std::string> steps;
    /// Distinct parameter names in lower case; "?N" in every step binds
    /// parameterNames[N-1].
    std::vector<std::string> parameterNames;
    std::string roleName;      // SetRole only, upper case
    std::string rolePassword;  // SetRole only, as written between the quotes
};

struct TranslationOptions {
    /// NUMBER's "+", "-", "*", "/", SUM and AVG through the decimal functions
    /// of decimal_arithmetic.h; off (plain binary arithmetic) only where a
    /// benchmark measures what they cost.
    bool decimalArithmetic = true;
};

/// Throws conferencia::db::DbError: category Translation (naming line, column
/// and a snippet) for a shape the translation does not handle, category
/// Server with Oracle's code for what Oracle itself would refuse at parse
/// time (ORA-00904 for an unknown function of a known schema, ...).
TranslatedStatement translate(std::string_view oracleSql, const ServerCatalog &catalog,
                              TranslationOptions options = {});

}  // namespace conferencia::oracle
