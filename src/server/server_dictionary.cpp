#include "server_dictionary.h"

#include <array>
#include <string>

#include "server_objects.h"
#include "server_schema.h"
#include "server_sequences.h"
#include "sqlite_statement.h"

namespace conferencia::server {

namespace {

constexpr std::array<std::string_view, 16> kDictionaryObjects = {
    "DUAL",         "ALL_TABLES",  "USER_TABLES",   "ALL_TAB_COLUMNS", "USER_TAB_COLUMNS", "ALL_VIEWS",
    "USER_VIEWS",   "ALL_OBJECTS", "USER_OBJECTS",  "ALL_INDEXES",     "USER_INDEXES",     "ALL_IND_COLUMNS",
    "USER_IND_COLUMNS", "ALL_SEQUENCES", "USER_SEQUENCES", "DICTIONARY"};

void appendLiteral(std::string &out, std::string_view text) {
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
}

void appendRow(std::string &out, std::string_view owner, std::string_view name, std::string_view physical,
               std::string_view type, bool temporary) {
    out += out.empty() ? "(" : ", (";
    appendLiteral(out, owner);
    out += ", ";
    appendLiteral(out, name);
    out += ", ";
    if (physical.empty()) out += "NULL";
    else appendLiteral(out, physical);
    out += ", ";
    appendLiteral(out, type);
    out += temporary ? ", 'Y')" : ", 'N')";
}

bool isSessionTable(std::string_view schema, std::string_view name) {
    for (const TableDef &table : serverTables())
        if (table.schema == schema && table.name == name) return table.scope == TableScope::Session;
    return false;
}

bool isTable(std::string_view schema, std::string_view name) {
    for (const TableDef &table : serverTables())
        if (table.schema == schema && table.name == name) return true;
    return false;
}

// "NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO" is a package's member; a name
// of two parts a stand-alone function or procedure; one part (SYSDATE,
// USER) is Oracle's own and no object.
void appendStoredObject(std::string &rows, std::string_view qualified, std::string_view standAloneType) {
    const std::size_t first = qualified.find('.');
    if (first == std::string_view::npos) return;
    const std::string_view owner = qualified.substr(0, first);
    const std::string_view rest = qualified.substr(first + 1);
    const std::size_t second = rest.find('.');
    if (second == std::string_view::npos) appendRow(rows, owner, rest, {}, standAloneType, false);
    else appendRow(rows, owner, rest.substr(0, second), {}, "PACKAGE", false);
}

// Every object SQL may name, one row each: OWNER, OBJECT_NAME, PHYSICAL_NAME
// (the SQLite table or view, NULL for the others), OBJECT_TYPE, TEMPORARY.
// Indexes come from the file itself (see ALL_INDEXES).
std::string objectRows() {
    std::string rows;
    for (const ObjectName &object : visibleObjects())
        appendRow(rows, object.schema, object.name, physicalName(object.schema, object.name),
                  isTable(object.schema, object.name) ? "TABLE" : "VIEW", isSessionTable(object.schema, object.name));
    for (std::string_view name : kDictionaryObjects)
        appendRow(rows, kDictionarySchema, name, name, name == "DUAL" ? "TABLE" : "VIEW", false);
    for (const SequenceDef &sequence : serverSequences())
        appendRow(rows, sequence.schema, sequence.name, {}, "SEQUENCE", false);
    std::string packages;  // one row per package, however many members it has
    for (const auto &f : serverFunctionDefinitions()) appendStoredObject(packages, f.name, "FUNCTION");
    for (const auto &p : serverProcedureDefinitions()) appendStoredObject(packages, p.name, "PROCEDURE");
    return "SELECT DISTINCT column1 AS OWNER, column2 AS OBJECT_NAME, column3 AS PHYSICAL_NAME, "
           "column4 AS OBJECT_TYPE, column5 AS TEMPORARY FROM (VALUES " +
           rows + ", " + packages + ")";
}

// The session's user, who owns what the USER_ views show.
constexpr std::string_view kSessionUser = "(SELECT NOME FROM NORVA__USUARIO_SESSAO LIMIT 1)";

// Declared types as Oracle's columns give them: NUMBER(15,2) has precision
// 15 and scale 2, NUMBER neither, VARCHAR2(n) a length of n bytes; NUMBER
// takes 22 bytes and DATE 7, as Oracle stores them.
constexpr std::string_view kColumns =
    "WITH C AS (SELECT O.OWNER, O.OBJECT_NAME, P.cid AS CID, upper(P.name) AS NAME, upper(trim(P.type)) AS DECL, "
    "P.\"notnull\" AS NN FROM NORVA__OBJETO_DICIONARIO O, pragma_table_info(O.PHYSICAL_NAME) P "
    "WHERE O.OBJECT_TYPE = 'TABLE' OR (O.OBJECT_TYPE = 'VIEW' AND O.OWNER <> 'SYS')), "
    "T AS (SELECT C.*, CASE WHEN instr(DECL, '(') > 0 THEN rtrim(substr(DECL, 1, instr(DECL, '(') - 1)) "
    "ELSE DECL END AS BASE, CASE WHEN instr(DECL, '(') > 0 THEN "
    "substr(DECL, instr(DECL, '(') + 1, instr(DECL, ')') - instr(DECL, '(') - 1) END AS ARGS FROM C) "
    "SELECT OWNER, OBJECT_NAME AS TABLE_NAME, NAME AS COLUMN_NAME, NULLIF(BASE, '') AS DATA_TYPE, "
    "CASE BASE WHEN 'NUMBER' THEN 22 WHEN 'DATE' THEN 7 WHEN 'VARCHAR2' THEN CAST(ARGS AS INTEGER) END AS DATA_LENGTH, "
    "CASE WHEN BASE = 'NUMBER' AND ARGS IS NOT NULL THEN CAST(CASE WHEN instr(ARGS, ',') > 0 "
    "THEN substr(ARGS, 1, instr(ARGS, ',') - 1) ELSE ARGS END AS INTEGER) END AS DATA_PRECISION, "
    "CASE WHEN BASE = 'NUMBER' AND ARGS IS NOT NULL THEN CASE WHEN instr(ARGS, ',') > 0 "
    "THEN CAST(trim(substr(ARGS, instr(ARGS, ',') + 1)) AS INTEGER) ELSE 0 END END AS DATA_SCALE, "
    "CASE WHEN NN THEN 'N' ELSE 'Y' END AS NULLABLE, CID + 1 AS COLUMN_ID FROM T";

// Indexes made by CREATE INDEX (SQLite's automatic ones are no object),
// owned by their table's owner.
constexpr std::string_view kIndexes =
    "SELECT O.OWNER, upper(I.name) AS INDEX_NAME, 'NORMAL' AS INDEX_TYPE, O.OWNER AS TABLE_OWNER, "
    "O.OBJECT_NAME AS TABLE_NAME, 'TABLE' AS TABLE_TYPE, "
    "CASE WHEN I.\"unique\" THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS UNIQUENESS, 'VALID' AS STATUS "
    "FROM NORVA__OBJETO_DICIONARIO O, pragma_index_list(O.PHYSICAL_NAME) I "
    "WHERE O.OBJECT_TYPE = 'TABLE' AND I.origin = 'c'";

constexpr std::string_view kIndexColumns =
    "SELECT X.OWNER AS INDEX_OWNER, X.INDEX_NAME, X.TABLE_OWNER, X.TABLE_NAME, upper(K.name) AS COLUMN_NAME, "
    "K.seqno + 1 AS COLUMN_POSITION, 'ASC' AS DESCEND FROM ALL_INDEXES X, pragma_index_info(X.INDEX_NAME) K";

constexpr std::string_view kViewText =
    "(SELECT substr(S.sql, instr(upper(S.sql), ' AS ') + 4) FROM (SELECT name, sql FROM sqlite_schema "
    "UNION ALL SELECT name, sql FROM sqlite_temp_schema) S WHERE S.name = O.PHYSICAL_NAME)";

struct DictionaryView {
    std::string_view name;
    std::string select;
};

std::vector<DictionaryView> dictionaryViews() {
    const std::string user(kSessionUser);
    const std::string viewText(kViewText);
    return {
        {"NORVA__OBJETO_DICIONARIO", objectRows()},
        {"ALL_TABLES",
         "SELECT OWNER, OBJECT_NAME AS TABLE_NAME, 'VALID' AS STATUS, TEMPORARY, "
         "CASE TEMPORARY WHEN 'Y' THEN 'SYS$SESSION' END AS DURATION "
         "FROM NORVA__OBJETO_DICIONARIO WHERE OBJECT_TYPE = 'TABLE'"},
        {"USER_TABLES", "SELECT TABLE_NAME, STATUS, TEMPORARY, DURATION FROM ALL_TABLES WHERE OWNER = " + user},
        {"ALL_TAB_COLUMNS", std::string(kColumns)},
        {"USER_TAB_COLUMNS",
         "SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, NULLABLE, COLUMN_ID "
         "FROM ALL_TAB_COLUMNS WHERE OWNER = " + user},
        {"ALL_VIEWS",
         "SELECT OWNER, VIEW_NAME, length(TEXT) AS TEXT_LENGTH, TEXT FROM (SELECT O.OWNER, O.OBJECT_NAME AS VIEW_NAME, " +
             viewText + " AS TEXT FROM NORVA__OBJETO_DICIONARIO O WHERE O.OBJECT_TYPE = 'VIEW')"},
        {"USER_VIEWS", "SELECT VIEW_NAME, TEXT_LENGTH, TEXT FROM ALL_VIEWS WHERE OWNER = " + user},
        {"ALL_OBJECTS",
         "SELECT OWNER, OBJECT_NAME, NULL AS SUBOBJECT_NAME, OBJECT_TYPE, 'VALID' AS STATUS, TEMPORARY "
         "FROM NORVA__OBJETO_DICIONARIO UNION ALL "
         "SELECT OWNER, INDEX_NAME, NULL, 'INDEX', 'VALID', 'N' FROM ALL_INDEXES"},
        {"USER_OBJECTS",
         "SELECT OBJECT_NAME, SUBOBJECT_NAME, OBJECT_TYPE, STATUS, TEMPORARY FROM ALL_OBJECTS WHERE OWNER = " + user},
        {"ALL_INDEXES", std::string(kIndexes)},
        {"USER_INDEXES",
         "SELECT INDEX_NAME, INDEX_TYPE, TABLE_OWNER, TABLE_NAME, TABLE_TYPE, UNIQUENESS, STATUS FROM ALL_INDEXES "
         "WHERE OWNER = " + user},
        {"ALL_IND_COLUMNS", std::string(kIndexColumns)},
        {"USER_IND_COLUMNS",
         "SELECT INDEX_NAME, TABLE_NAME, COLUMN_NAME, COLUMN_POSITION, DESCEND FROM ALL_IND_COLUMNS "
         "WHERE INDEX_OWNER = " + user},
        // No maximum, no cycle, no cache, as the server declares them.
        {"ALL_SEQUENCES",
         "SELECT OWNER AS SEQUENCE_OWNER, OBJECT_NAME AS SEQUENCE_NAME, 1 AS MIN_VALUE, 1 AS INCREMENT_BY, "
         "'N' AS CYCLE_FLAG, 'N' AS ORDER_FLAG, 0 AS CACHE_SIZE FROM NORVA__OBJETO_DICIONARIO "
         "WHERE OBJECT_TYPE = 'SEQUENCE'"},
        {"USER_SEQUENCES",
         "SELECT SEQUENCE_NAME, MIN_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, CACHE_SIZE FROM ALL_SEQUENCES "
         "WHERE SEQUENCE_OWNER = " + user},
        {"DICTIONARY",
         "SELECT OBJECT_NAME AS TABLE_NAME FROM NORVA__OBJETO_DICIONARIO WHERE OWNER = 'SYS' AND OBJECT_TYPE = 'VIEW'"},
    };
}

}  // namespace

std::span<const std::string_view> dictionaryObjects() { return kDictionaryObjects; }

void createDictionaryViews(sqlite3 *db) {
    std::string sql;
    for (const DictionaryView &view : dictionaryViews())
        sql += "CREATE TEMP VIEW IF NOT EXISTS " + std::string(view.name) + " AS " + view.select + ";\n";
    execSql(db, sql);
}

}  // namespace conferencia::server
