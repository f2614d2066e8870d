#include "platform/db/oracle/single_row.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/db_error.h"

namespace conferencia::oracle {
namespace {

struct SingleRow {
    sqlite3_value *value;  // the first row's, owned
    bool seen;
};

void step(sqlite3_context *ctx, int, sqlite3_value **argv) {
    auto *state = static_cast<SingleRow *>(sqlite3_aggregate_context(ctx, sizeof(SingleRow)));
    if (!state) return sqlite3_result_error_nomem(ctx);
    if (state->seen) return sqlite3_result_error(ctx, "ORA-01427: single-row subquery returns more than one row", -1);
    state->seen = true;
    state->value = sqlite3_value_dup(argv[0]);
}

void finish(sqlite3_context *ctx) {
    auto *state = static_cast<SingleRow *>(sqlite3_aggregate_context(ctx, 0));
    if (!state || !state->seen) return sqlite3_result_null(ctx);
    if (state->value) sqlite3_result_value(ctx, state->value);
    else sqlite3_result_null(ctx);
    sqlite3_value_free(state->value);
    state->value = nullptr;
}

}  // namespace

void registerSingleRow(sqlite3 *db) {
    const int rc = sqlite3_create_function_v2(db, "ORA_SINGLE_ROW", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              nullptr, step, finish, nullptr);
    if (rc != SQLITE_OK)
        throw db::DbError::connection(std::string("cannot register SQL function ORA_SINGLE_ROW: ") + sqlite3_errstr(rc));
}

}  // namespace conferencia::oracle
