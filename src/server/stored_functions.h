#pragma once
// The stored functions that the consultation's statements call once per row
// (open values of titles, values of sales-return bulletins), as SQL
// functions written in C. Each runs one statement of its own, prepared once
// per connection and kept: a call binds its arguments, steps once, copies
// the value and resets, so it costs about what the statement's index
// lookups cost and allocates nothing.
//
// The statement of each function is its body as a scalar subquery, so a
// call returns exactly what the body returned when it was expanded in place:
// NULL where the body found no row, the body's own number type, and the
// comparison rules of bound values (a parameter takes the column's affinity
// as the expanded argument did).
//
//   SRV_VALOR_ABERTO_RECEBER(seq, data_base)   SRV_VALOR_ABERTO_PAGAR(seq, data_base)
//   SRV_BO_VALOR_ADICIONAL(id)   SRV_BO_VALOR_DESCONTO(id)   SRV_BO_VALOR_RESSARCIMENTO(id)
//   SRV_BO_VALOR_TAXA_CAMBIO(id)   SRV_BO_VALOR_SALDO(id, tipo)

#include <sqlite3.h>

#include <string>
#include <vector>

namespace conferencia::server {

struct StoredFunction {
    const char *catalogName;  // "NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO"
    const char *sqlName;      // the C function's name: "SRV_VALOR_ABERTO_RECEBER"
    int arguments;
    std::string body;         // SQLite SQL over the physical names, ?1 .. ?9 the arguments
    // The same body naming the covering index it should read (the planner
    // prefers the unique key and then reads the row); empty when there is
    // none. A database made before that index existed gets `body`.
    std::string indexedBody;
};

/// Every stored function written in C, in a fixed order.
const std::vector<StoredFunction> &storedFunctions();

/// The catalog template that calls a stored function: "SRV_NAME($1, $2)".
std::string storedFunctionCall(const StoredFunction &function);

/// Registers the functions on one connection (run once per connection, by
/// registerServerFunctions). Their statements are finalized when the
/// connection closes, before SQLite checks it for open statements.
void registerStoredFunctions(sqlite3 *db);

}  // namespace conferencia::server
