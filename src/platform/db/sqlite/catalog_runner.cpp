#include "catalog_runner.h"

#include "platform/db/db_error.h"

namespace conferencia::db::sqlite {

oracle::CatalogStatementRunner catalogRunner(sqlite3 *db) {
    return [db](const char *sql, const std::string &document, const std::function<void(const oracle::CatalogRow &)> &row) {
        sqlite3_stmt *stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc == SQLITE_OK) {
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_text(stmt, 1, document.data(), static_cast<int>(document.size()), SQLITE_STATIC);
            oracle::CatalogRow values(static_cast<size_t>(sqlite3_column_count(stmt)));
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                for (int c = 0; c < static_cast<int>(values.size()); ++c) {
                    auto text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                    if (sqlite3_column_type(stmt, c) == SQLITE_NULL || !text)
                        values[static_cast<size_t>(c)].reset();
                    else
                        values[static_cast<size_t>(c)].emplace(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
                }
                row(values);
            }
        }
        const std::string message = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) throw DbError::connection("Cannot read the server's catalog: " + message);
    };
}

}  // namespace conferencia::db::sqlite
