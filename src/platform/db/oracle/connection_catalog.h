#pragma once
// The dialect translation's view of the embedded server, read from a
// connection that has the server's extension (NORVA_SERVIDOR_CATALOGO): the
// client holds no server object of its own. The connection may be SQLite's
// own handle or any other way of running SQLite statements (ODBC): each
// driver hands in its own runner.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::oracle {

/// One row of a catalog statement: each column as text, NULL as nullopt.
using CatalogRow = std::vector<std::optional<std::string>>;
/// Runs `sql` with `document` bound to its one place (`?`; none when the
/// statement has no place) and hands over each row. Throws DbError.
using CatalogStatementRunner =
    std::function<void(const char *sql, const std::string &document, const std::function<void(const CatalogRow &)> &row)>;

class ConnectionCatalog final : public ServerCatalog {
public:
    /// The statement that gives the catalog document; it fails on a
    /// connection without the server's extension.
    static constexpr const char *kDocumentStatement = "SELECT NORVA_SERVIDOR_CATALOGO()";

    /// Reads the catalog through a runner of SQLite statements (the SQLite
    /// driver's own handle, or ODBC's).
    void load(const CatalogStatementRunner &run);
    bool loaded() const { return loaded_; }

    bool isSchema(std::string_view upperName) const override;
    std::string physicalTable(std::string_view upperSchema, std::string_view upperTable) const override;
    const FunctionDef *function(std::string_view qualifiedUpperName) const override;
    const ProcedureDef *procedure(std::string_view qualifiedUpperName) const override;
    ValueType columnType(std::string_view upperColumn) const override;
    bool mayHaveColumn(std::string_view upperColumn) const override;
    bool isSequence(std::string_view qualifiedUpperName) const override;

private:
    bool loaded_ = false;
    std::set<std::string, std::less<>> schemas_;
    std::map<std::string, std::string, std::less<>> objects_;  // "SCHEMA.NAME": physical name
    std::map<std::string, FunctionDef, std::less<>> functions_;
    std::map<std::string, ProcedureDef, std::less<>> procedures_;
    std::map<std::string, ValueType, std::less<>> columnTypes_;  // upper column name
    std::set<std::string, std::less<>> columnNames_;                     // every column, typed or not
    std::set<std::string, std::less<>> sequences_;                        // "SCHEMA.NAME"
};

}  // namespace conferencia::oracle
