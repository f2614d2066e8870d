#include "platform/db/oracle/connection_catalog.h"

#include <cstdlib>

namespace conferencia::oracle {
namespace {

std::string textOf(const CatalogRow &row, size_t column) { return row.at(column).value_or(std::string()); }

int integerOf(const CatalogRow &row, size_t column) {
    const auto &text = row.at(column);
    return text ? std::atoi(text->c_str()) : 0;
}

}  // namespace

void ConnectionCatalog::load(const CatalogStatementRunner &run) {
    std::string document;
    run(kDocumentStatement, {}, [&](const CatalogRow &r) { document = textOf(r, 0); });
    run("SELECT value FROM json_each(?, '$.schemas')", document,
        [&](const CatalogRow &r) { schemas_.insert(textOf(r, 0)); });
    run("SELECT json_extract(value, '$[0]') || '.' || json_extract(value, '$[1]') FROM json_each(?, '$.sequences')",
        document, [&](const CatalogRow &r) { sequences_.insert(textOf(r, 0)); });
    run("SELECT json_extract(value, '$[0]') || '.' || json_extract(value, '$[1]'), "
        "json_extract(value, '$[2]') FROM json_each(?, '$.objects')",
        document, [&](const CatalogRow &r) { objects_[textOf(r, 0)] = textOf(r, 1); });
    run("SELECT json_extract(value, '$.name'), json_extract(value, '$.min'), json_extract(value, '$.max'), "
        "json_extract(value, '$.sql') FROM json_each(?, '$.functions')",
        document, [&](const CatalogRow &r) {
            FunctionDef def{textOf(r, 0), integerOf(r, 1), integerOf(r, 2), textOf(r, 3)};
            functions_[def.name] = std::move(def);
        });
    run("SELECT json_extract(p.value, '$.name'), json_extract(p.value, '$.min'), "
        "json_extract(p.value, '$.max'), s.value "
        "FROM json_each(?, '$.procedures') AS p LEFT JOIN json_each(p.value, '$.steps') AS s "
        "ORDER BY p.key, s.key",
        document, [&](const CatalogRow &r) {
            const std::string name = textOf(r, 0);
            auto &def = procedures_[name];
            def.name = name;
            def.minArgs = integerOf(r, 1);
            def.maxArgs = integerOf(r, 2);
            if (r.at(3)) def.sqlSteps.push_back(*r.at(3));
        });
    // Declared types of the tables and views SQL can name (the session's TEMP
    // tables included); a name declared with different types stays Unknown.
    // Views' computed columns declare no type and count for nothing.
    std::map<std::string, ValueType, std::less<>> seen;
    std::set<std::string, std::less<>> mixed;
    std::set<std::string, std::less<>> visible;
    for (const auto &[name, physical] : objects_) visible.insert(physical);
    run("SELECT upper(p.name), upper(p.type), m.name FROM sqlite_schema m, pragma_table_info(m.name) p "
        "WHERE m.type IN ('table', 'view') UNION ALL "
        "SELECT upper(p.name), upper(p.type), m.name FROM sqlite_temp_schema m, pragma_table_info(m.name, 'temp') p "
        "WHERE m.type IN ('table', 'view')",
        {}, [&](const CatalogRow &r) {
            // Any table's column may be a column to a query (DUAL's DUMMY too).
            columnNames_.insert(textOf(r, 0));
            if (!visible.count(textOf(r, 2))) return;  // the server's own bookkeeping
            const std::string name = textOf(r, 0);
            const std::string declared = textOf(r, 1);
            const ValueType type = valueTypeOfDeclared(declared);
            if (type == ValueType::Unknown) return;  // a view's computed column
            const auto [it, inserted] = seen.emplace(name, type);
            if (!inserted && it->second != type) mixed.insert(name);
        });
    for (const auto &[name, type] : seen)
        if (type != ValueType::Unknown && !mixed.count(name)) columnTypes_[name] = type;
    loaded_ = true;
}

ValueType ConnectionCatalog::columnType(std::string_view upperColumn) const {
    const auto it = columnTypes_.find(upperColumn);
    return it == columnTypes_.end() ? ValueType::Unknown : it->second;
}

bool ConnectionCatalog::mayHaveColumn(std::string_view upperColumn) const {
    return !loaded_ || columnNames_.count(upperColumn) > 0;
}

bool ConnectionCatalog::isSequence(std::string_view qualifiedUpperName) const {
    return sequences_.count(qualifiedUpperName) > 0;
}

bool ConnectionCatalog::isSchema(std::string_view upperName) const { return schemas_.count(upperName) > 0; }

std::string ConnectionCatalog::physicalTable(std::string_view upperSchema, std::string_view upperTable) const {
    std::string key;
    key.reserve(upperSchema.size() + upperTable.size() + 1);
    key.append(upperSchema).append(".").append(upperTable);
    auto it = objects_.find(key);
    return it == objects_.end() ? std::string() : it->second;
}

const FunctionDef *ConnectionCatalog::function(std::string_view qualifiedUpperName) const {
    auto it = functions_.find(qualifiedUpperName);
    return it == functions_.end() ? nullptr : &it->second;
}

const ProcedureDef *ConnectionCatalog::procedure(std::string_view qualifiedUpperName) const {
    auto it = procedures_.find(qualifiedUpperName);
    return it == procedures_.end() ? nullptr : &it->second;
}

}  // namespace conferencia::oracle
