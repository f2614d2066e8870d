#pragma once
// The rows of a MERGE's target that its WHEN MATCHED branch updates, known
// by rowid before the INSERT of its WHEN NOT MATCHED branch adds rows that
// must not be updated or deleted in turn: ORA_MERGE_ROW(mode, rowid) keeps
// them in the connection's memory.
//   mode 0: forgets every row (the MERGE starts); 0
//   mode 1: remembers the row; 1
//   mode 2: 1 when the row is remembered, else 0

struct sqlite3;

namespace conferencia::oracle {

/// Registers ORA_MERGE_ROW on `db`, with rows of its own that live until
/// the connection closes. Throws db::DbError on failure.
void registerMergeRows(sqlite3 *db);

}  // namespace conferencia::oracle
