/*
 * Builds a parameterised insert from column and value pairs and runs it at once. Each column name
 * doubles as its parameter name, which keeps the statement text and the later binding in step.
 */
#pragma once
// Inserting fixture rows through the shared connection, one row per call:
// insertRow("norva_fin.cliente", {{"codigo_cliente", 9001.0}, {"razao_social", "X"}}).

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>

#include "platform/db/date_time.h"
#include "platform/db/query.h"

namespace conferencia::testing {

/// A calendar day, bound as a date.
struct Day {
    int year, month, day;
    db::DateTime value() const { return db::toDateTime(year, month, day); }
    Day plus(int days) const {
        // The sum is done on the date value and then split back into parts, so month ends carry
        // over: {2024, 1, 31} plus 1 gives {2024, 2, 1}.
        const auto c = db::toCivil(value() + days);
        return {c.year, c.month, c.day};
    }
};

using FixtureValue = std::variant<std::nullptr_t, double, const char *, Day>;

inline void insertRow(const std::string &table, std::initializer_list<std::pair<const char *, FixtureValue>> values) {
    std::string columns, places;
    for (const auto &[name, value] : values) {
        columns += std::string(columns.empty() ? "" : ", ") + name;
        // The colon is part of the separator, so columns a and b give ":a, :b" beside "a, b".
        places += std::string(places.empty() ? ":" : ", :") + name;
    }
    db::Query q("Data_Base");
    q.setSqlText("insert into " + table + " (" + columns + ") values (" + places + ")");
    for (const auto &[name, value] : values) {
        // Whatever is not a number, text or Day is nullptr, which falls to the last branch and is
        // bound as a Text null whatever the column's type.
        if (std::holds_alternative<double>(value)) q.bindFloat(name, std::get<double>(value));
        else if (std::holds_alternative<const char *>(value)) q.bindText(name, std::get<const char *>(value));
        else if (std::holds_alternative<Day>(value)) q.bindDate(name, std::get<Day>(value).value());
        else q.bind(name, db::ParamValue::null(db::FieldType::Text));
    }
    q.execSql();
}

}  // namespace conferencia::testing
