#pragma once
// What the dialect translation needs to know of the server it stands in for:
// which names are schemas, and the server's stored functions and procedures.
// The embedded ERP database (src/server) provides the one implementation.

#include <string>
#include <string_view>
#include <vector>

namespace conferencia::oracle {

/// A server function expanded in place. `sqlTemplate` is SQLite SQL (physical
/// table names, already in SQLite's dialect) in which $1 .. $9 stand for the
/// translated arguments, each inserted in parentheses; it is inserted in
/// parentheses too. Aliases inside a template start with "SRV_" so that they
/// never capture a column of the calling statement.
struct FunctionDef {
    std::string name;  // qualified, upper case: "NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"
    int minArgs = 0;
    int maxArgs = 0;
    std::string sqlTemplate;
};

/// A server procedure, run inside an anonymous block: SQLite statements with
/// $1 .. $9 standing for the translated arguments.
struct ProcedureDef {
    std::string name;  // qualified, upper case: "NORVA.PKG_NORVA.SET_EMPRESA"
    int minArgs = 0;
    int maxArgs = 0;
    std::vector<std::string> sqlSteps;
};

class ServerCatalog {
public:
    virtual ~ServerCatalog() = default;

    /// True for a schema name in upper case ("NORVA_FIN").
    virtual bool isSchema(std::string_view upperName) const = 0;
    /// The physical SQLite name of a table or view ("NORVA_FIN.TITULO_RECEBER"
    /// gives "NORVA_FIN__TITULO_RECEBER"); empty when there is none.
    virtual std::string physicalTable(std::string_view upperSchema, std::string_view upperTable) const = 0;
    virtual const FunctionDef *function(std::string_view qualifiedUpperName) const = 0;
    virtual const ProcedureDef *procedure(std::string_view qualifiedUpperName) const = 0;
};

}  // namespace conferencia::oracle
