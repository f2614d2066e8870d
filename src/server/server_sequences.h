#pragma once
// The server's sequences, as Oracle has them: declared by the server (the
// catalog lists them), NEXTVAL and CURRVAL through two SQL functions, the
// numbers given out kept in a state file beside the database so that no
// transaction of the database takes them back.
//
//   SRV_SEQUENCIA_PROXIMO(name, statement, site, sites)
//       NEXTVAL of the sequence `name` ("NORVA_FIN.SEQ_TITULO_RECEBER") at
//       reference `site` (0 .. sites - 1) of the statement whose text hashes
//       to `statement`: all references of one row share one number, the
//       first of them to be evaluated takes it.
//   SRV_SEQUENCIA_ATUAL(name)
//       CURRVAL: the session's last number of the sequence, ORA-08002 before
//       its first NEXTVAL.

#include <sqlite3.h>

#include <span>
#include <string>
#include <string_view>

namespace conferencia::server {

struct SequenceDef {
    std::string_view schema;  // upper case
    std::string_view name;    // upper case
    std::string_view table;   // physical name of the table whose key it numbers
    std::string_view column;  // that key
};

/// Every sequence the server declares.
std::span<const SequenceDef> serverSequences();

/// "NORVA_FIN.SEQ_TITULO_RECEBER"
std::string qualifiedSequenceName(const SequenceDef &sequence);

/// The file that keeps the sequences' state of the database `databaseFile`.
std::string sequenceStateFile(const std::string &databaseFile);

/// Registers the two functions on one connection; idempotent.
void registerSequenceFunctions(sqlite3 *db);

}  // namespace conferencia::server
