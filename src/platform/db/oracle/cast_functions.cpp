#include "platform/db/oracle/cast_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <string>

#include "platform/db/db_error.h"
#include "platform/db/oracle/date_format.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/sqlite_values.h"
#include "platform/text/utf8.h"

namespace conferencia::oracle {
namespace {

void oraCastNumber(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return sqlite3_result_null(ctx);
    const bool hasPrecision = sqlite3_value_type(argv[1]) != SQLITE_NULL;
    const bool hasScale = sqlite3_value_type(argv[2]) != SQLITE_NULL;
    if (type == SQLITE_INTEGER && !hasPrecision) return sqlite3_result_value(ctx, v);
    // A value typed only at run time that holds a date (the stored form).
    if (type == SQLITE_TEXT && parseStoredDate(textOf(v)))
        return sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected NUMBER got DATE", -1);
    std::optional<double> n;
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) n = sqlite3_value_double(v);
    else n = parseSessionNumber(textOf(v), nlsOf(ctx));
    if (!n) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    if (!withinNumberRange(*n)) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    double x = *n;
    if (hasPrecision || hasScale) {
        // NUMBER(p) has scale 0.
        const int scale = hasScale ? sqlite3_value_int(argv[2]) : 0;
        x = toDouble(decimalDigits(x, scale));
        if (hasPrecision && std::fabs(x) >= std::pow(10.0, sqlite3_value_int(argv[1]) - scale))
            return sqlite3_result_error(
                ctx, "ORA-01438: value larger than specified precision allowed for this column", -1);
    }
    if (x == std::trunc(x) && std::fabs(x) < 9.0e15) sqlite3_result_int64(ctx, static_cast<long long>(x));
    else sqlite3_result_double(ctx, x);
}

void oraCastText(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_value *v = argv[0];
    std::string s;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return sqlite3_result_null(ctx);
        case SQLITE_INTEGER: s = std::to_string(sqlite3_value_int64(v)); break;
        case SQLITE_FLOAT: s = plainNumberText(sqlite3_value_double(v), nlsOf(ctx).decimal); break;
        default: s = std::string(textOf(v)); break;
    }
    if (s.empty()) return sqlite3_result_null(ctx);
    const auto limit = static_cast<std::size_t>(sqlite3_value_int64(argv[1]));
    const bool characters = sqlite3_value_int(argv[2]) != 0;
    const std::size_t size = characters ? text::characterCount(s) : s.size();
    if (size > limit) return sqlite3_result_error(ctx, "ORA-25137: Data value out of range", -1);
    if (sqlite3_value_int(argv[3]) != 0) s.append(limit - size, ' ');
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void oraCastDate(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return sqlite3_result_error(ctx, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER", -1);
    // A bound date arrives in the stored form; other text is read in the session's date format.
    std::optional<DateTimeFields> date = parseStoredDate(textOf(v));
    if (!date) {
        const NlsSettings &nls = nlsOf(ctx);
        std::string error;
        date = parseDate(textOf(v), nls.dateFormat, nls.language, localNow(), error);
        if (!date) return sqlite3_result_error(ctx, error.c_str(), -1);
    }
    const std::string s = storedDate(*date);
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void oraAddYmInterval(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    constexpr const char *kDateRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
    const auto d = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? parseStoredDate(textOf(argv[0])) : std::nullopt;
    if (!d) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    const double amount = sqlite3_value_double(argv[1]);
    if (amount != std::trunc(amount))
        return sqlite3_result_error(ctx, "NUMTOYMINTERVAL de uma fração de mês não é suportado", -1);
    if (!(std::fabs(amount) <= 120000)) return sqlite3_result_error(ctx, kDateRange, -1);
    const auto n = static_cast<long long>(amount);
    if (n > 120000 || n < -120000) return sqlite3_result_error(ctx, kDateRange, -1);
    const long long months = static_cast<long long>(d->year) * 12 + (d->month - 1) + n;
    DateTimeFields r = *d;
    r.year = static_cast<int>(months >= 0 ? months / 12 : (months - 11) / 12);
    r.month = static_cast<int>(months - static_cast<long long>(r.year) * 12) + 1;
    if (!withinDateRange(r)) return sqlite3_result_error(ctx, kDateRange, -1);
    if (r.day > daysInMonth(r.year, r.month))
        return sqlite3_result_error(ctx, "ORA-01839: date not valid for month specified", -1);
    const std::string s = storedDate(r);
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void oraAddDsSeconds(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (anyNull(argc, argv)) return sqlite3_result_null(ctx);
    const auto d = sqlite3_value_type(argv[0]) == SQLITE_TEXT ? parseStoredDate(textOf(argv[0])) : std::nullopt;
    if (!d) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    const double seconds = sqlite3_value_double(argv[1]);
    // A DATE holds whole seconds.
    if (seconds != std::trunc(seconds))
        return sqlite3_result_error(ctx, "NUMTODSINTERVAL com frações de segundo não é suportado", -1);
    const DateTimeFields r =
        std::fabs(seconds) < 1e12 ? fromSeconds(secondsOf(*d) + static_cast<long long>(seconds)) : DateTimeFields{};
    if (!withinDateRange(r))
        return sqlite3_result_error(ctx, "ORA-01841: (full) year must be between -4713 and +9999, and not be 0", -1);
    const std::string s = storedDate(r);
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void oraNvl(sqlite3_context *ctx, int, sqlite3_value **argv) {
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

}  // namespace

void registerCastFunctions(sqlite3 *db, NlsSettings *nls) {
    struct Definition {
        const char *name;
        int argc;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static constexpr Definition kFunctions[] = {
        {"ORA_CAST_NUMBER", 3, oraCastNumber},
        {"ORA_CAST_TEXT", 4, oraCastText},
        {"ORA_CAST_DATE", 1, oraCastDate},
        {"ORA_ADD_YM_INTERVAL", 2, oraAddYmInterval},
        {"ORA_ADD_DS_SECONDS", 2, oraAddDsSeconds},
        {"ORA_NVL", 2, oraNvl},
    };
    for (const Definition &d : kFunctions) {
        const int rc = sqlite3_create_function_v2(db, d.name, d.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nls, d.fn,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ") + d.name + ": " +
                                          sqlite3_errstr(rc));
    }
}

}  // namespace conferencia::oracle
