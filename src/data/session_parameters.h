#pragma once
// The connection parameters a host leaves in the session table for the
// library, and the language number they carry.

#include <string>

#include "platform/db/connection_params.h"

namespace conferencia::data {

/// Reads the host's "*BDE*" rows of norva.norva_session in ascending
/// n_value through the shared connection, then deletes them. Returns the
/// parameter text: one "NAME=value" line per row (every "*BDE*" removed from
/// the name), each followed by CR LF. Issues no commit or rollback.
std::string LerParametrosSessao();

/// The language number of a parameter list: "LANGUAGE" as an integer; 1 when
/// missing, empty or not an integer. No range check.
int languageNumber(const db::ConnectionParams &params);

/// Removes every occurrence of `what` from `text` (exact case).
std::string removeAll(std::string text, const std::string &what);

}  // namespace conferencia::data
