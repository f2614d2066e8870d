#include "platform/db/oracle/write_checks.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/date_format.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/sql_text.h"
#include "platform/db/oracle/sqlite_values.h"
#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

// "NORVA_FIN__TITULO_PAGAR", "VALOR" -> "NORVA_FIN"."TITULO_PAGAR"."VALOR"
std::string writtenColumn(std::string_view table, std::string_view column) {
    std::string out = "\"";
    const std::size_t cut = table.find("__");
    if (cut != std::string_view::npos) {
        out += table.substr(0, cut);
        out += "\".\"";
        out += table.substr(cut + 2);
    } else {
        out += table;
    }
    out += "\".\"";
    out += column;
    out += '"';
    return out;
}

struct DeclaredType {
    enum class Kind { Other, Number, Text, Date } kind = Kind::Other;
    int first = -1;   // precision or length
    int second = -1;  // scale
    bool characters = false;
};

DeclaredType parseType(std::string_view declared) {
    const std::string t = toUpper(declared);
    DeclaredType d;
    auto numbersIn = [&](std::size_t open) {
        if (open == std::string::npos) return;
        d.first = std::atoi(t.c_str() + open + 1);
        const std::size_t comma = t.find(',', open);
        if (comma != std::string::npos) d.second = std::atoi(t.c_str() + comma + 1);
        d.characters = t.find("CHAR)") != std::string::npos || t.find(" CHAR") != std::string::npos;
    };
    if (t.starts_with("NUMBER")) {
        d.kind = DeclaredType::Kind::Number;
        numbersIn(t.find('('));
    } else if (t.starts_with("VARCHAR") || t.starts_with("CHAR") || t.starts_with("NVARCHAR")) {
        d.kind = DeclaredType::Kind::Text;
        numbersIn(t.find('('));
        // NVARCHAR2 counts characters, whatever the length semantics.
        if (t.starts_with("NVARCHAR")) d.characters = true;
    } else if (t == "DATE") {
        d.kind = DeclaredType::Kind::Date;
    }
    return d;
}

void checkNumber(sqlite3_context *ctx, sqlite3_value *v, const DeclaredType &type) {
    std::optional<double> n;
    const int vt = sqlite3_value_type(v);
    if (vt == SQLITE_INTEGER && type.second <= 0 && type.first < 0) return sqlite3_result_value(ctx, v);
    if (vt == SQLITE_INTEGER || vt == SQLITE_FLOAT) n = sqlite3_value_double(v);
    else n = parseSessionNumber(textOf(v), nlsOf(ctx));
    if (!n) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    if (!withinNumberRange(*n)) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    double x = *n;
    if (type.first > 0) {
        const int scale = type.second < 0 ? 0 : type.second;
        x = toDouble(decimalDigits(x, scale));
        if (std::fabs(x) >= std::pow(10.0, type.first - scale))
            return sqlite3_result_error(ctx, "ORA-01438: value larger than specified precision allowed for this column", -1);
    }
    if (x == std::trunc(x) && std::fabs(x) < 9.0e15) sqlite3_result_int64(ctx, static_cast<long long>(x));
    else sqlite3_result_double(ctx, x);
}

void checkText(sqlite3_context *ctx, sqlite3_value *v, const DeclaredType &type, std::string_view table,
               std::string_view column) {
    std::string s;
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER: s = std::to_string(sqlite3_value_int64(v)); break;
        case SQLITE_FLOAT: s = plainNumberText(sqlite3_value_double(v), nlsOf(ctx).decimal); break;
        default: s = std::string(textOf(v)); break;
    }
    if (s.empty()) return sqlite3_result_null(ctx);
    const std::size_t size = type.characters ? text::characterCount(s) : s.size();
    if (type.first > 0 && size > static_cast<std::size_t>(type.first)) {
        const std::string message = "ORA-12899: value too large for column " + writtenColumn(table, column) +
                                    " (actual: " + std::to_string(size) + ", maximum: " + std::to_string(type.first) + ")";
        return sqlite3_result_error(ctx, message.c_str(), -1);
    }
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void checkDate(sqlite3_context *ctx, sqlite3_value *v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER", -1);
    const std::string_view text = textOf(v);
    // Bound dates arrive in the stored form; other text is read as Oracle
    // reads it, in the session's date format.
    std::optional<DateTimeFields> date = parseStoredDate(text);
    if (!date) {
        const NlsSettings &nls = nlsOf(ctx);
        std::string error;
        date = parseDate(text, nls.dateFormat, nls.language, localNow(), error);
        if (!date) return sqlite3_result_error(ctx, error.c_str(), -1);
    }
    const std::string stored = storedDate(*date);
    sqlite3_result_text(ctx, stored.data(), static_cast<int>(stored.size()), SQLITE_TRANSIENT);
}

// The name of the table's column at `place` (0 for the first); empty when
// the table has no such column.
std::string columnAt(sqlite3 *db, const std::string &table, sqlite3_int64 place) {
    sqlite3_stmt *stmt = nullptr;
    std::string name;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) WHERE cid = ?2", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 2, place);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            if (text) name = text;
        }
    }
    sqlite3_finalize(stmt);
    return name;
}

// UPDATE's NULL into a NOT NULL column: ORA-01407 naming the column.
void checkUpdatedNull(sqlite3_context *ctx, const std::string &table, const std::string &column) {
    int notNull = 0;
    if (sqlite3_table_column_metadata(sqlite3_context_db_handle(ctx), nullptr, table.c_str(), column.c_str(), nullptr,
                                      nullptr, &notNull, nullptr, nullptr) == SQLITE_OK &&
        notNull) {
        const std::string message = "ORA-01407: cannot update (" + writtenColumn(table, column) + ") to NULL";
        return sqlite3_result_error(ctx, message.c_str(), -1);
    }
    sqlite3_result_null(ctx);
}

void oraColumnValue(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        if (argc == 4 && sqlite3_value_int(argv[3]) != 0 && sqlite3_value_type(argv[2]) == SQLITE_TEXT)
            return checkUpdatedNull(ctx, std::string(textOf(argv[1])), std::string(textOf(argv[2])));
        return sqlite3_result_null(ctx);
    }
    const std::string table(textOf(argv[1]));
    std::string column;
    if (sqlite3_value_type(argv[2]) == SQLITE_INTEGER) {
        // A column by its place (INSERT without a column list): looked up
        // once per statement.
        if (const auto *known = static_cast<const std::string *>(sqlite3_get_auxdata(ctx, 2))) {
            column = *known;
        } else {
            column = columnAt(sqlite3_context_db_handle(ctx), table, sqlite3_value_int64(argv[2]));
            sqlite3_set_auxdata(ctx, 2, new std::string(column), [](void *p) { delete static_cast<std::string *>(p); });
        }
        if (column.empty()) return sqlite3_result_value(ctx, v);
    } else {
        column = std::string(textOf(argv[2]));
    }
    const char *declared = nullptr;
    // The main file's tables first, then the session's TEMP tables.
    sqlite3 *db = sqlite3_context_db_handle(ctx);
    if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), column.c_str(), &declared, nullptr, nullptr, nullptr,
                                      nullptr) != SQLITE_OK ||
        !declared)
        return sqlite3_result_value(ctx, v);
    const DeclaredType type = parseType(declared);
    switch (type.kind) {
        case DeclaredType::Kind::Number: return checkNumber(ctx, v, type);
        case DeclaredType::Kind::Text: return checkText(ctx, v, type, table, column);
        case DeclaredType::Kind::Date: return checkDate(ctx, v);
        case DeclaredType::Kind::Other: return sqlite3_result_value(ctx, v);
    }
}

}  // namespace

void registerWriteChecks(sqlite3 *db, NlsSettings *nls) {
    for (const int argc : {3, 4}) {
        const int rc = sqlite3_create_function_v2(db, "ORA_COLUMN_VALUE", argc, SQLITE_UTF8, nls, oraColumnValue, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ORA_COLUMN_VALUE: ") + sqlite3_errstr(rc));
    }
}

}  // namespace conferencia::oracle
