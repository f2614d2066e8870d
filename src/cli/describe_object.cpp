#include "cli/describe_object.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/query.h"

namespace conferencia::cli {
namespace {

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (blank(s.back()) || s.back() == ';')) s.remove_suffix(1);
    return s;
}

std::string wholeNumber(const db::Field &field) { return std::to_string(static_cast<long long>(field.asFloat())); }

// The type as SQL*Plus writes it: NUMBER(15,2), NUMBER(4) for a scale of 0,
// NUMBER alone without a precision, VARCHAR2(n), DATE.
std::string typeText(db::Query &q) {
    const std::string type = q.field(0).isNull() ? std::string() : q.field(0).asString();
    if (type == "NUMBER") {
        if (q.field(2).isNull()) return type;
        const std::string scale = q.field(3).isNull() ? std::string("0") : wholeNumber(q.field(3));
        return type + "(" + wholeNumber(q.field(2)) + (scale == "0" ? "" : "," + scale) + ")";
    }
    if ((type == "VARCHAR2" || type == "CHAR" || type == "NVARCHAR2" || type == "RAW") && !q.field(1).isNull())
        return type + "(" + wholeNumber(q.field(1)) + ")";
    return type;
}

struct Column {
    std::string name;
    bool notNull = false;
    std::string type;
};

// The session user's columns when `owner` is nullopt.
std::vector<Column> columnsOf(const std::string &databaseName, const std::optional<std::string> &owner,
                              const std::string &table) {
    db::Query q(databaseName);
    q.setSqlText(std::string("select data_type, data_length, data_precision, data_scale, nullable, column_name "
                             "from all_tab_columns where owner = ") +
                 (owner ? ":dono" : "user") + " and table_name = :tabela order by column_id");
    if (owner) q.bindText("dono", *owner);
    q.bindText("tabela", table);
    q.open();
    std::vector<Column> columns;
    for (; !q.eof(); q.next())
        columns.push_back({q.field(5).asString(), q.field(4).asString() == "N", typeText(q)});
    return columns;
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::optional<std::string> describedName(std::string_view statement) {
    const std::string_view s = trimmed(statement);
    std::size_t word = 0;
    while (word < s.size() && s[word] != ' ' && s[word] != '\t' && s[word] != '\r' && s[word] != '\n') ++word;
    const std::string command = upperAscii(s.substr(0, word));
    if (command != "DESC" && command != "DESCRIBE") return std::nullopt;
    const std::string_view name = trimmed(s.substr(word));
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> describeObject(db::Database &database, std::string_view name) {
    const std::string upper = upperAscii(trimmed(name));
    const std::size_t dot = upper.find('.');
    std::vector<Column> columns;
    if (dot != std::string::npos) {
        columns = columnsOf(database.name(), upper.substr(0, dot), upper.substr(dot + 1));
    } else {
        // A bare name: the user's own object, else a public one of SYS.
        columns = columnsOf(database.name(), std::nullopt, upper);
        if (columns.empty()) columns = columnsOf(database.name(), std::string("SYS"), upper);
    }
    if (columns.empty()) return std::nullopt;
    // SQL*Plus's layout: the name in 41 columns (wider for a longer name),
    // Null? in 8, each after one blank.
    std::size_t width = 41;
    for (const Column &c : columns) width = std::max(width, c.name.size());
    std::string out = " " + padded("Name", width) + " " + padded("Null?", 8) + " Type\n";
    out += " " + std::string(width, '-') + " " + std::string(8, '-') + " " + std::string(28, '-') + "\n";
    for (const Column &c : columns)
        out += " " + padded(c.name, width) + " " + padded(c.notNull ? "NOT NULL" : "", 8) + " " + c.type + "\n";
    return out;
}

std::string describeNotFoundMessage(std::string_view name) {
    return "ORA-04043: o objeto " + std::string(trimmed(name)) + " não existe";
}

}  // namespace conferencia::cli
