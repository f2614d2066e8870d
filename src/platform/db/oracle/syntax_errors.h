#pragma once
// Oracle's answer to a malformed statement: the code its parser gives
// (ORA-00900, ORA-00933, ORA-00936, ORA-00907, ORA-00923 ...) and where,
// in place of the translation's or the engine's words. Asked before the
// translation, as Oracle parses before it looks for objects; where the
// check cannot be sure of Oracle's grammar it finds nothing, so it never
// refuses a statement Oracle runs.

#include <optional>
#include <string_view>

#include "platform/db/db_error.h"

namespace conferencia::oracle {

/// Oracle's syntax error for `sql`, or nothing when the check finds the
/// statement well formed or cannot tell. The message is Oracle's
/// ("ORA-00936: missing expression"); the first context line says where, as
/// SQL*Plus does ("erro na linha 1, coluna 8").
std::optional<db::DbError> syntaxError(std::string_view sql);

}  // namespace conferencia::oracle
