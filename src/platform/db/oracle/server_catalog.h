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

/// The type of a value as the typed translation sees it. Unknown: only the
/// value at run time tells (a bind, a column of a subquery).
enum class ValueType : unsigned char { Unknown, Null, Number, Text, Date };

/// The type a declared column type gives ("DATE", "NUMBER(15,2)",
/// "VARCHAR2(40)", any case); Unknown for any other declaration.
inline ValueType valueTypeOfDeclared(std::string_view declared) {
    auto startsWith = [&](std::string_view upper) {
        if (declared.size() < upper.size()) return false;
        for (std::size_t i = 0; i < upper.size(); ++i) {
            char c = declared[i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != upper[i]) return false;
        }
        return declared.size() == upper.size() || declared[upper.size()] == '(' || declared[upper.size()] == ' ';
    };
    if (startsWith("DATE")) return ValueType::Date;
    if (startsWith("NUMBER") || startsWith("INTEGER")) return ValueType::Number;
    if (startsWith("VARCHAR2") || startsWith("VARCHAR") || startsWith("CHAR")) return ValueType::Text;
    return ValueType::Unknown;
}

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
    /// The declared type of a column, by its upper-case name, when every
    /// table and view that has a column of that name declares the same type
    /// for it; Unknown otherwise.
    virtual ValueType columnType(std::string_view upperColumn) const {
        (void)upperColumn;
        return ValueType::Unknown;
    }
    /// False only when no table or view the statements can name has a column
    /// of that upper-case name; true when it has, or when the catalog cannot tell.
    virtual bool mayHaveColumn(std::string_view upperColumn) const {
        (void)upperColumn;
        return true;
    }
    /// True for a sequence the server declares, by its qualified upper-case
    /// name ("NORVA_FIN.SEQ_TITULO_RECEBER").
    virtual bool isSequence(std::string_view qualifiedUpperName) const {
        (void)qualifiedUpperName;
        return false;
    }
};

}  // namespace conferencia::oracle
