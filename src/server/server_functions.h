#pragma once
// SQL functions that the server's function and procedure templates call.
// They carry what plain SQL cannot: the error-message translation, raising
// a server error, and the list of pending posting errors, which like a
// PL/SQL package variable belongs to the connection and survives the
// rollback of the block that failed.
//
//   SRV_MENSAGEM_ERRO(text)          the user message of a server error text
//   SRV_ERRO(code, text)             fails with "ORA-<code>: <text>"
//   SRV_CTB_LIMPA()                  empties the pending list; returns how many it held
//   SRV_CTB_REGISTRA(empresa, data, chave, especie, documento, descricao)
//                                    appends one pending error; returns 1
//   SRV_CTB_PENDENTES()              the pending list as a JSON array of objects
//                                    {codigo_empresa, data, chave, especie, documento, descricao_erro}
//   SRV_CTB_VERIFICA()               fails with "ORA-20100: CTB_ONLINE: ..." while the
//                                    list is not empty; 0 otherwise

#include <sqlite3.h>

namespace conferencia::server {

/// Registers the functions on one connection. Idempotent: a connection that
/// already has them keeps its pending list.
void registerServerFunctions(sqlite3 *db);

}  // namespace conferencia::server
