#pragma once
// The server's stored functions and procedures as SQLite templates over the
// physical table names ($1 .. $9 stand for the arguments, inner aliases
// start with SRV_). Their rules are described in README.md of this folder.

#include <vector>

#include "platform/db/oracle/server_catalog.h"

namespace conferencia::server {

std::vector<oracle::FunctionDef> serverFunctionDefinitions();
std::vector<oracle::ProcedureDef> serverProcedureDefinitions();

}  // namespace conferencia::server
