#include "platform/db/oracle/merge_rows.h"

#include <sqlite3.h>

#include <string>
#include <unordered_set>

#include "platform/db/db_error.h"

namespace conferencia::oracle {
namespace {

using Rows = std::unordered_set<sqlite3_int64>;

void mergeRow(sqlite3_context *ctx, int, sqlite3_value **argv) {
    auto *rows = static_cast<Rows *>(sqlite3_user_data(ctx));
    const int mode = sqlite3_value_int(argv[0]);
    if (mode == 0) {
        rows->clear();
        return sqlite3_result_int(ctx, 0);
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_int(ctx, 0);
    const sqlite3_int64 rowid = sqlite3_value_int64(argv[1]);
    if (mode == 1) {
        try {
            rows->insert(rowid);
        } catch (const std::bad_alloc &) {
            return sqlite3_result_error_nomem(ctx);
        }
        return sqlite3_result_int(ctx, 1);
    }
    sqlite3_result_int(ctx, rows->count(rowid) ? 1 : 0);
}

}  // namespace

void registerMergeRows(sqlite3 *db) {
    auto *rows = new Rows();
    // SQLite owns the rows from here: it destroys them with the function,
    // also when the registration fails.
    const int rc = sqlite3_create_function_v2(db, "ORA_MERGE_ROW", 2, SQLITE_UTF8, rows, mergeRow, nullptr, nullptr,
                                              [](void *p) { delete static_cast<Rows *>(p); });
    if (rc != SQLITE_OK)
        throw db::DbError::connection(std::string("cannot register SQL function ORA_MERGE_ROW: ") + sqlite3_errstr(rc));
}

}  // namespace conferencia::oracle
