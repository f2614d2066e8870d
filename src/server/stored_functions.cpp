#include "stored_functions.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace conferencia::server {

namespace {

const std::string kBoletim = " FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV SRV_B WHERE SRV_B.ID_BOLETIM_OCORRENCIA_DEV = ?1";

const std::string kRessarcidoDoBoletim =
    "coalesce((SELECT sum(SRV_RS.VALOR) FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_RESSARC SRV_RS"
    " WHERE SRV_RS.ID_BOLETIM_OCORRENCIA_DEV = SRV_B.ID_BOLETIM_OCORRENCIA_DEV), 0)";

// What a title still has open at a base date: its value less what was
// received (paid) up to that date, both read from covering indexes.
std::string valorAberto(const std::string &titulos, const std::string &indice, const std::string &baixas,
                        const std::string &chave, const std::string &valorBaixado) {
    return "SELECT round(SRV_T.VALOR - coalesce((SELECT sum(SRV_R." + valorBaixado + ") FROM " + baixas +
           " SRV_R WHERE SRV_R." + chave + " = SRV_T." + chave + " AND SRV_R.DATA <= ?2), 0), 2) FROM " + titulos +
           " SRV_T" + (indice.empty() ? "" : " INDEXED BY " + indice) + " WHERE SRV_T." + chave + " = ?1";
}

StoredFunction valorAbertoFunction(const char *catalogName, const char *sqlName, const std::string &titulos,
                                   const std::string &indice, const std::string &baixas, const std::string &chave,
                                   const std::string &valorBaixado) {
    return {catalogName, sqlName, 2, valorAberto(titulos, "", baixas, chave, valorBaixado),
            valorAberto(titulos, indice, baixas, chave, valorBaixado)};
}

// Items count by weight in KG (or without unit), by quantity otherwise;
// with kind 'D' their value is converted by the bulletin's exchange rate.
const std::string kValorSaldoBoletim =
    "SELECT round(coalesce((SELECT sum(round(CASE WHEN coalesce(SRV_I.CODIGO_UNIDADE_MEDIDA, 'KG') = 'KG'"
    " THEN SRV_I.PESO ELSE SRV_I.QUANTIDADE END * SRV_I.VALOR_UNITARIO * 1.0"
    " / CASE WHEN ?2 = 'D' AND SRV_B.TAXA_CAMBIO > 0 THEN SRV_B.TAXA_CAMBIO ELSE 1 END, 2))"
    " FROM NORVA_VEN__BOLETIM_OCORRENCIA_DEV_ITEM SRV_I"
    " WHERE SRV_I.ID_BOLETIM_OCORRENCIA_DEV = SRV_B.ID_BOLETIM_OCORRENCIA_DEV), 0)"
    " + coalesce(SRV_B.VALOR_ADICIONAL, 0) - coalesce(SRV_B.VALOR_DESCONTO, 0) - " +
    kRessarcidoDoBoletim + ", 2)" + kBoletim;

constexpr std::size_t kCount = 7;

// The eponymous virtual table whose disconnection, which SQLite runs when a
// connection closes before it looks for open statements, finalizes the
// functions' statements. A function's own destructor runs only after that
// check, too late: its statements would keep the connection open.
constexpr const char *kCloseHook = "SRV_ENCERRAMENTO_SESSAO";

struct Session;

// A function's user data: its session and which statement is its own.
struct Slot {
    Session *session;
    std::size_t index;
};

// The functions' statements on one connection. Held by the functions (one
// reference, dropped by the first function's destructor) and by the close
// hook while it is connected (one more), so either may go first.
struct Session {
    sqlite3 *db = nullptr;
    std::array<sqlite3_stmt *, kCount> statements{};
    std::array<Slot, kCount> slots{};
    int references = 1;
    bool hookConnected = false;

    void finalizeAll() {
        for (auto &statement : statements) {
            sqlite3_finalize(statement);
            statement = nullptr;
        }
    }
    void release() {
        if (--references == 0) {
            finalizeAll();
            delete this;
        }
    }
};

struct HookTable {
    sqlite3_vtab base;
    Session *session;
};

int hookConnect(sqlite3 *db, void *aux, int, const char *const *, sqlite3_vtab **table, char **) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(nada)");
    if (rc != SQLITE_OK) return rc;
    auto *hook = static_cast<HookTable *>(sqlite3_malloc(sizeof(HookTable)));
    if (!hook) return SQLITE_NOMEM;
    std::memset(hook, 0, sizeof(HookTable));
    hook->session = static_cast<Session *>(aux);
    hook->session->hookConnected = true;
    ++hook->session->references;
    *table = &hook->base;
    return SQLITE_OK;
}

int hookDisconnect(sqlite3_vtab *table) {
    auto *hook = reinterpret_cast<HookTable *>(table);
    hook->session->finalizeAll();
    hook->session->hookConnected = false;
    hook->session->release();
    sqlite3_free(hook);
    return SQLITE_OK;
}

// The table itself is empty.
int hookBestIndex(sqlite3_vtab *, sqlite3_index_info *info) {
    info->estimatedCost = 1;
    return SQLITE_OK;
}
int hookOpen(sqlite3_vtab *, sqlite3_vtab_cursor **cursor) {
    auto *c = static_cast<sqlite3_vtab_cursor *>(sqlite3_malloc(sizeof(sqlite3_vtab_cursor)));
    if (!c) return SQLITE_NOMEM;
    std::memset(c, 0, sizeof(sqlite3_vtab_cursor));
    *cursor = c;
    return SQLITE_OK;
}
int hookClose(sqlite3_vtab_cursor *cursor) {
    sqlite3_free(cursor);
    return SQLITE_OK;
}
int hookFilter(sqlite3_vtab_cursor *, int, const char *, int, sqlite3_value **) { return SQLITE_OK; }
int hookNext(sqlite3_vtab_cursor *) { return SQLITE_OK; }
int hookEof(sqlite3_vtab_cursor *) { return 1; }
int hookColumn(sqlite3_vtab_cursor *, sqlite3_context *ctx, int) {
    sqlite3_result_null(ctx);
    return SQLITE_OK;
}
int hookRowid(sqlite3_vtab_cursor *, sqlite3_int64 *rowid) {
    *rowid = 0;
    return SQLITE_OK;
}

const sqlite3_module &hookModule() {
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        m.xConnect = hookConnect;  // no xCreate: eponymous only
        m.xBestIndex = hookBestIndex;
        m.xDisconnect = hookDisconnect;
        m.xDestroy = hookDisconnect;
        m.xOpen = hookOpen;
        m.xClose = hookClose;
        m.xFilter = hookFilter;
        m.xNext = hookNext;
        m.xEof = hookEof;
        m.xColumn = hookColumn;
        m.xRowid = hookRowid;
        return m;
    }();
    return module;
}

// Naming the table once connects it; it stays connected until the
// connection closes.
int connectHook(Session &session) {
    sqlite3_stmt *probe = nullptr;
    const std::string sql = std::string("SELECT 1 FROM ") + kCloseHook;
    const int rc = sqlite3_prepare_v2(session.db, sql.c_str(), -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return rc;
}

int bindArgument(sqlite3_stmt *statement, int index, sqlite3_value *value) {
    // Text and blobs are bound in place: the argument outlives the call.
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(statement, index, sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_bind_double(statement, index, sqlite3_value_double(value));
    case SQLITE_TEXT:
        return sqlite3_bind_text(statement, index, reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value), SQLITE_STATIC);
    case SQLITE_BLOB:
        return sqlite3_bind_blob(statement, index, sqlite3_value_blob(value), sqlite3_value_bytes(value),
                                 SQLITE_STATIC);
    default:
        return sqlite3_bind_null(statement, index);
    }
}

void fail(sqlite3_context *ctx, sqlite3 *db, int rc) {
    sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    sqlite3_result_error_code(ctx, rc);
}

int prepareBody(sqlite3 *db, const std::string &body, sqlite3_stmt *&statement) {
    const std::string sql = "SELECT (" + body + ")";
    return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                              nullptr);
}

void callStoredFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    const auto &slot = *static_cast<const Slot *>(sqlite3_user_data(ctx));
    Session &session = *slot.session;
    sqlite3_stmt *&statement = session.statements[slot.index];
    if (!statement) {
        if (!session.hookConnected) {
            if (const int rc = connectHook(session); rc != SQLITE_OK) return fail(ctx, session.db, rc);
        }
        const StoredFunction &f = storedFunctions()[slot.index];
        int rc = f.indexedBody.empty() ? SQLITE_ERROR : prepareBody(session.db, f.indexedBody, statement);
        if (rc != SQLITE_OK) rc = prepareBody(session.db, f.body, statement);
        if (rc != SQLITE_OK) return fail(ctx, session.db, rc);
    } else if (sqlite3_stmt_busy(statement)) {
        sqlite3_result_error(ctx, "chamada recursiva de função do servidor", -1);
        return;
    }
    for (int i = 0; i < argc; ++i) {
        if (const int rc = bindArgument(statement, i + 1, argv[i]); rc != SQLITE_OK) {
            sqlite3_clear_bindings(statement);
            return fail(ctx, session.db, rc);
        }
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(statement, 0));
    else
        fail(ctx, session.db, rc);
    sqlite3_reset(statement);
    // The bound texts point into this call's arguments.
    sqlite3_clear_bindings(statement);
}

void check(sqlite3 *db, int rc, const char *what) {
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("registering ") + what + ": " + sqlite3_errmsg(db));
}

}  // namespace

const std::vector<StoredFunction> &storedFunctions() {
    static const std::vector<StoredFunction> functions = {
        valorAbertoFunction("NORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO", "SRV_VALOR_ABERTO_RECEBER",
                            "NORVA_FIN__TITULO_RECEBER", "TITULO_RECEBER_VALOR", "NORVA_FIN__RECEBIMENTO_TITULO",
                            "SEQUENCIAL_TITULO_RECEBER", "VALOR_RECEBIDO"),
        valorAbertoFunction("NORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO", "SRV_VALOR_ABERTO_PAGAR",
                            "NORVA_FIN__TITULO_PAGAR", "TITULO_PAGAR_VALOR", "NORVA_FIN__PAGAMENTO_TITULO",
                            "SEQUENCIAL_TITULO_PAGAR", "VALOR_PAGO"),
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_ADICIONAL", "SRV_BO_VALOR_ADICIONAL", 1,
         "SELECT SRV_B.VALOR_ADICIONAL" + kBoletim, ""},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_DESCONTO", "SRV_BO_VALOR_DESCONTO", 1,
         "SELECT coalesce(SRV_B.VALOR_DESCONTO, 0)" + kBoletim, ""},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_RESSARCIMENTO", "SRV_BO_VALOR_RESSARCIMENTO", 1,
         "SELECT " + kRessarcidoDoBoletim + kBoletim, ""},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_TAXA_CAMBIO_BO", "SRV_BO_VALOR_TAXA_CAMBIO", 1,
         "coalesce((SELECT CASE WHEN SRV_B.TAXA_CAMBIO > 0 THEN SRV_B.TAXA_CAMBIO ELSE 1 END" + kBoletim + "), 1)", ""},
        {"NORVA_VEN.PKG_BOLETIM_OCORRENCIA_DEV.VALOR_SALDO", "SRV_BO_VALOR_SALDO", 2, kValorSaldoBoletim, ""},
    };
    return functions;
}

std::string storedFunctionCall(const StoredFunction &function) {
    std::string call = std::string(function.sqlName) + "(";
    for (int i = 1; i <= function.arguments; ++i) call += (i > 1 ? ", $" : "$") + std::to_string(i);
    return call + ")";
}

void registerStoredFunctions(sqlite3 *db) {
    const auto &functions = storedFunctions();
    if (functions.size() != kCount) throw std::logic_error("stored functions: table and count disagree");
    // The session belongs to the first function, so SQLite releases it with
    // the connection, or at once if that registration fails; the other
    // functions borrow it.
    auto *session = new Session;
    session->db = db;
    for (std::size_t i = 0; i < kCount; ++i) session->slots[i] = {session, i};
    const auto release = [](void *slot) { static_cast<Slot *>(slot)->session->release(); };
    // Not deterministic: they read tables, so an index or a constraint must
    // not store their results.
    constexpr int kFlags = SQLITE_UTF8;
    for (std::size_t i = 0; i < kCount; ++i)
        check(db,
              sqlite3_create_function_v2(db, functions[i].sqlName, functions[i].arguments, kFlags,
                                         &session->slots[i], callStoredFunction, nullptr, nullptr,
                                         i == 0 ? +release : nullptr),
              functions[i].sqlName);
    check(db, sqlite3_create_module_v2(db, kCloseHook, &hookModule(), session, nullptr), kCloseHook);
    check(db, connectHook(*session), kCloseHook);
}

}  // namespace conferencia::server
