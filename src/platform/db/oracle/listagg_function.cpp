#include "platform/db/oracle/listagg_function.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/db/db_error.h"

namespace conferencia::oracle {
namespace {

// VARCHAR2's limit under MAX_STRING_SIZE = STANDARD.
constexpr std::size_t kMaxResultBytes = 4000;

struct Key {
    int kind = 0;  // 0 NULL, 1 number, 2 text (SQLite's order of the two)
    bool integral = false;
    std::int64_t whole = 0;
    double number = 0;
    std::string text;
};

Key keyOf(sqlite3_value *v) {
    Key k;
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            k.kind = 1;
            k.integral = true;
            k.whole = sqlite3_value_int64(v);
            k.number = static_cast<double>(k.whole);
            break;
        case SQLITE_FLOAT:
            k.kind = 1;
            k.number = sqlite3_value_double(v);
            break;
        default:
            k.kind = 2;
            k.text.assign(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                          static_cast<std::size_t>(sqlite3_value_bytes(v)));
            break;
    }
    return k;
}

// -1, 0, 1 for two non-NULL keys, as SQLite's ORDER BY compares them.
int compare(const Key &a, const Key &b) {
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1) {
        if (a.integral && b.integral) return a.whole < b.whole ? -1 : (a.whole > b.whole ? 1 : 0);
        return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    }
    const int c = a.text.compare(b.text);  // bytes, as the BINARY collation
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

struct Entry {
    std::string value;
    std::vector<Key> keys;
};

struct Listagg {
    std::vector<Entry> entries;
    std::string delimiter;
    std::string flags;
    bool sorted = true;
};

Listagg *stateOf(sqlite3_context *ctx, bool create) {
    auto **slot = static_cast<Listagg **>(sqlite3_aggregate_context(ctx, create ? static_cast<int>(sizeof(Listagg *)) : 0));
    if (!slot) return nullptr;
    if (!*slot && create) *slot = new (std::nothrow) Listagg;
    return *slot;
}

std::string textOf(sqlite3_value *v) {
    const unsigned char *t = sqlite3_value_text(v);
    return t ? std::string(reinterpret_cast<const char *>(t), static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

void listaggStep(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (argc < 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    Listagg *s = stateOf(ctx, true);
    if (!s) return sqlite3_result_error_nomem(ctx);
    if (s->entries.empty()) {
        s->delimiter = textOf(argv[1]);
        s->flags = textOf(argv[2]);
    }
    Entry e{textOf(argv[0]), {}};
    for (int k = 3; k < argc; ++k) e.keys.push_back(keyOf(argv[k]));
    s->entries.push_back(std::move(e));
    s->sorted = false;
}

void listaggInverse(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    // The rows leave in the order they came.
    if (argc < 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    Listagg *s = stateOf(ctx, false);
    if (!s || s->entries.empty()) return;
    const std::string value = textOf(argv[0]);
    const auto at = std::find_if(s->entries.begin(), s->entries.end(), [&](const Entry &e) { return e.value == value; });
    if (at != s->entries.end()) s->entries.erase(at);
}

void listaggValue(sqlite3_context *ctx) {
    Listagg *s = stateOf(ctx, false);
    if (!s || s->entries.empty()) return sqlite3_result_null(ctx);
    if (!s->sorted) {
        // Stable: rows of equal keys keep the order they came in.
        const std::string &flags = s->flags;
        std::stable_sort(s->entries.begin(), s->entries.end(), [&](const Entry &a, const Entry &b) {
            for (std::size_t k = 0; k < a.keys.size() && k < b.keys.size(); ++k) {
                const bool descending = flags.size() > 1 + 2 * k && flags[1 + 2 * k] == 'D';
                const bool nullsFirst = flags.size() > 2 + 2 * k && flags[2 + 2 * k] == 'F';
                const bool an = a.keys[k].kind == 0;
                const bool bn = b.keys[k].kind == 0;
                if (an || bn) {
                    if (an && bn) continue;
                    return an == nullsFirst;
                }
                const int c = compare(a.keys[k], b.keys[k]);
                if (c != 0) return descending ? c > 0 : c < 0;
            }
            return false;
        });
        s->sorted = true;
    }
    const bool distinct = !s->flags.empty() && s->flags[0] == 'D';
    std::unordered_set<std::string_view> seen;
    std::string out;
    bool first = true;
    for (const Entry &e : s->entries) {
        if (distinct && !seen.insert(e.value).second) continue;
        if (!first) out += s->delimiter;
        first = false;
        out += e.value;
        if (out.size() > kMaxResultBytes)
            return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
    }
    // Oracle has no empty text.
    if (out.empty()) return sqlite3_result_null(ctx);
    sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void listaggFinal(sqlite3_context *ctx) {
    listaggValue(ctx);
    auto **slot = static_cast<Listagg **>(sqlite3_aggregate_context(ctx, 0));
    if (slot) {
        delete *slot;
        *slot = nullptr;
    }
}

}  // namespace

const AggregateFunction kListagg{listaggStep, listaggInverse, listaggValue, listaggFinal};

void registerAggregateFunctions(sqlite3 *db) {
    struct Definition {
        const char *name;
        const AggregateFunction *functions;
    };
#define ORACLE_FUNCTION_aggregate(sql, implementation) {sql, &implementation},
#define ORACLE_FUNCTION_core(...)
#define ORACLE_FUNCTION_text(...)
#define ORACLE_FUNCTION_sqlite(...)
#define ORACLE_FUNCTION_translated(...)
#define ORACLE_FUNCTION(oracle, sql, minArgs, maxArgs, arguments, result, emptyIsNull, home, implementation) \
    ORACLE_FUNCTION_##home(sql, implementation)
    static const Definition kFunctions[] = {
#include "platform/db/oracle/oracle_function_rows.h"
    };
#undef ORACLE_FUNCTION
#undef ORACLE_FUNCTION_aggregate
#undef ORACLE_FUNCTION_core
#undef ORACLE_FUNCTION_text
#undef ORACLE_FUNCTION_sqlite
#undef ORACLE_FUNCTION_translated
    for (const Definition &d : kFunctions) {
        const AggregateFunction &f = *d.functions;
        const int rc = sqlite3_create_window_function(db, d.name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.step,
                                                      f.final, f.value, f.inverse, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ") + d.name + ": " + sqlite3_errstr(rc));
    }
}

}  // namespace conferencia::oracle
