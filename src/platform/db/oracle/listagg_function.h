#pragma once
// ORA_LISTAGG, the aggregate behind LISTAGG(...) WITHIN GROUP (ORDER BY ...):
// it keeps each row's value with its sort keys and sorts them when the
// group's result is asked for (SQLite 3.40 has no ordered aggregates).

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace conferencia::oracle {

/// ORA_LISTAGG(value, delimiter, flags, key1, key2, ...). `flags`: 'A' or
/// 'D' (DISTINCT: each value once, the first in the order), then per key
/// 'A' or 'D' (ascending, descending) and 'F' or 'L' (NULLs first, last).
/// NULL values are left out; NULL for no value; a result beyond 4000 bytes
/// is ORA-01489. Also a window function (OVER (PARTITION BY ...)).
struct AggregateFunction {
    void (*step)(sqlite3_context *, int, sqlite3_value **);
    void (*inverse)(sqlite3_context *, int, sqlite3_value **);
    void (*value)(sqlite3_context *);
    void (*final)(sqlite3_context *);
};
extern const AggregateFunction kListagg;

/// Registers the rows of oracle_function_rows.h whose home is `aggregate`.
void registerAggregateFunctions(sqlite3 *db);

}  // namespace conferencia::oracle
