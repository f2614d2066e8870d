#pragma once
// Translates one statement of the Oracle dialect that this system's
// statements use into SQLite statements with Oracle's meaning.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "server_catalog.h"

namespace conferencia::oracle {

/// What a query's statement tells of the type of one column of its result,
/// so that a value is never typed by what it looks like.
struct ResultColumn {
    enum class Type : unsigned char {
        Unknown,       // only the value tells: a server function, a name the catalog cannot type
        Text,
        Number,
        Date,
        NumberOrDate,  // arithmetic on operands typed at run time: a number, or a date in the stored form
        Parameter,     // a bind on its own: the bound value's type
        Expanded,      // "*" or "t.*" over tables: the engine's columns, typed by their declarations
    };
    Type type = Type::Unknown;
    std::string parameter;  // Parameter: the name in lower case

    friend bool operator==(const ResultColumn &, const ResultColumn &) = default;
};

/// One entry per result column: `columns` with its one Expanded entry
/// widened to make `count` columns (Unknown each). Where the entries cannot
/// be lined up with the result (more than one Expanded entry, or a count
/// that does not fit) every column is Unknown.
std::vector<ResultColumn> alignedResultColumns(const std::vector<ResultColumn> &columns, std::size_t count);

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
    /// Query only: the types of the select list of the statement's own
    /// query, one entry per item ("*" one Expanded entry, "x.*" of a
    /// subquery that subquery's items), merged over UNION members.
    std::vector<ResultColumn> resultColumns;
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
