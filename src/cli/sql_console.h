#pragma once
// The interactive console of "conferencia sql": a "SQL> " prompt with line
// editing and history (libedit), statements over several lines ended by
// ";" or a "/" line, EXIT or QUIT (or end of input) to leave. It reads
// what a script holds and is one transaction as a script is; an error is
// told and the console goes on. The history is kept in
// $XDG_DATA_HOME/conferencia/historico-sql (~/.local/share by default).

#include <ostream>

#include "cli/input_encoding.h"

namespace conferencia::db {
class Database;
}

namespace conferencia::cli {

class SqlRunner;

/// Exit code 0 once the console is left (its work committed).
int runSqlConsole(db::Database &database, SqlRunner &runner, std::ostream &err, InputEncoding encoding);

}  // namespace conferencia::cli
