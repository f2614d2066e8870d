#include "server_sequences.h"

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>

namespace conferencia::server {
namespace {

// The keys the ERP numbers from a sequence.
constexpr SequenceDef kSequences[] = {
    {"NORVA_FIN", "SEQ_TITULO_RECEBER", "NORVA_FIN__TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER"},
    {"NORVA_FIN", "SEQ_RECEBIMENTO_TITULO", "NORVA_FIN__RECEBIMENTO_TITULO", "ID_RECEBIMENTO_TITULO"},
    {"NORVA_FIN", "SEQ_TITULO_PAGAR", "NORVA_FIN__TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR"},
    {"NORVA_FIN", "SEQ_PAGAMENTO_TITULO", "NORVA_FIN__PAGAMENTO_TITULO", "ID_PAGAMENTO_TITULO"},
    {"NORVA_FIN", "SEQ_MOVIMENTO_BANCARIO", "NORVA_FIN__MOVIMENTO_BANCARIO", "SEQUENCIAL_MOVIMENTO_BANCARIO"},
    {"NORVA_FIN", "SEQ_CREDITO_INDEFINIDO", "NORVA_FIN__CREDITO_INDEFINIDO", "ID_CREDITO_INDEFINIDO"},
    {"NORVA_VEN", "SEQ_BOLETIM_OCORRENCIA_DEV", "NORVA_VEN__BOLETIM_OCORRENCIA_DEV", "ID_BOLETIM_OCORRENCIA_DEV"},
};

// A sequence as one session sees it.
struct SessionSequence {
    bool hasCurrent = false;
    sqlite3_int64 current = 0;
    // The statement and the references of the current row that already got
    // `current`; a reference that comes again starts the next row.
    sqlite3_int64 statement = 0;
    std::uint64_t served = 0;
};

// The sequences of one connection; freed with it.
struct SequenceSession {
    sqlite3 *state = nullptr;  // the state file, opened on the first NEXTVAL
    std::string stateFile;
    std::map<std::string, SessionSequence, std::less<>> sequences;
    std::map<std::string, sqlite3_int64, std::less<>> memoryNext;  // a database without a file
    ~SequenceSession() {
        if (state) sqlite3_close(state);
    }
};

const SequenceDef *findSequence(std::string_view qualified) {
    for (const SequenceDef &s : kSequences)
        if (qualifiedSequenceName(s) == qualified) return &s;
    return nullptr;
}

std::string textOf(sqlite3_value *v) {
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
}

void exec(sqlite3 *db, const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// A first number after the highest key the table holds, so that the
// sequence never gives a key that exists.
sqlite3_int64 firstNumber(sqlite3 *db, const SequenceDef &s) {
    const std::string sql = "SELECT MAX(" + std::string(s.column) + ") FROM " + std::string(s.table);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_int64 first = 1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
        sqlite3_column_type(stmt, 0) != SQLITE_NULL)
        first = static_cast<sqlite3_int64>(sqlite3_column_double(stmt, 0)) + 1;
    sqlite3_finalize(stmt);
    return first;
}

sqlite3 *openState(SequenceSession &session) {
    if (session.state) return session.state;
    sqlite3 *state = nullptr;
    if (sqlite3_open_v2(session.stateFile.c_str(), &state, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string message = state ? sqlite3_errmsg(state) : "out of memory";
        sqlite3_close(state);
        throw std::runtime_error("o arquivo das sequências " + session.stateFile +
                                 " não pode ser aberto (" + message + ")");
    }
    sqlite3_busy_timeout(state, 5000);
    try {
        // A number given out must survive the process, not the machine: no
        // wait for the disk on each one.
        exec(state, "PRAGMA synchronous = OFF; "
                    "CREATE TABLE IF NOT EXISTS SEQUENCIA (NOME TEXT PRIMARY KEY, PROXIMO INTEGER NOT NULL)");
    } catch (const std::exception &e) {
        sqlite3_close(state);
        throw std::runtime_error(std::string("o arquivo das sequências ") + session.stateFile +
                                 " não pode ser usado (" + e.what() + ")");
    }
    session.state = state;
    return state;
}

// The next number of a sequence, taken in a transaction of the state file of
// its own: the database's transactions never give it back.
sqlite3_int64 takeNumber(sqlite3 *db, SequenceSession &session, const SequenceDef &s, const std::string &name) {
    if (session.stateFile.empty()) {
        auto it = session.memoryNext.find(name);
        if (it == session.memoryNext.end()) it = session.memoryNext.emplace(name, firstNumber(db, s)).first;
        return it->second++;
    }
    sqlite3 *state = openState(session);
    exec(state, "BEGIN IMMEDIATE");
    sqlite3_stmt *read = nullptr;
    sqlite3_stmt *write = nullptr;
    try {
        sqlite3_int64 number = 0;
        if (sqlite3_prepare_v2(state, "SELECT PROXIMO FROM SEQUENCIA WHERE NOME = ?1", -1, &read, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(state));
        sqlite3_bind_text(read, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(read);
        if (rc == SQLITE_ROW) number = sqlite3_column_int64(read, 0);
        else if (rc == SQLITE_DONE) number = firstNumber(db, s);
        else throw std::runtime_error(sqlite3_errmsg(state));
        if (sqlite3_prepare_v2(state, "INSERT OR REPLACE INTO SEQUENCIA (NOME, PROXIMO) VALUES (?1, ?2)", -1, &write,
                               nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(state));
        sqlite3_bind_text(write, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(write, 2, number + 1);
        if (sqlite3_step(write) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(state));
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        exec(state, "COMMIT");
        return number;
    } catch (...) {
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        sqlite3_exec(state, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

SequenceSession &sessionOf(sqlite3_context *ctx) {
    auto &session = *static_cast<SequenceSession *>(sqlite3_user_data(ctx));
    if (session.stateFile.empty() && !session.state) {
        const char *file = sqlite3_db_filename(sqlite3_context_db_handle(ctx), "main");
        if (file && *file) session.stateFile = sequenceStateFile(file);
    }
    return session;
}

void nextValue(sqlite3_context *ctx, int, sqlite3_value **argv) {
    try {
        const std::string name = textOf(argv[0]);
        const SequenceDef *def = findSequence(name);
        if (!def) return sqlite3_result_error(ctx, "ORA-02289: sequence does not exist", -1);
        SequenceSession &session = sessionOf(ctx);
        SessionSequence &seq = session.sequences[name];
        const sqlite3_int64 statement = sqlite3_value_int64(argv[1]);
        const auto site = static_cast<unsigned>(sqlite3_value_int(argv[2]));
        const int sites = sqlite3_value_int(argv[3]);
        const std::uint64_t bit = site < 64 ? std::uint64_t{1} << site : 0;
        if (seq.hasCurrent && seq.statement == statement && bit && !(seq.served & bit) &&
            std::popcount(seq.served) < sites) {
            seq.served |= bit;
            return sqlite3_result_int64(ctx, seq.current);
        }
        seq.current = takeNumber(sqlite3_context_db_handle(ctx), session, *def, name);
        seq.hasCurrent = true;
        seq.statement = statement;
        seq.served = bit;
        sqlite3_result_int64(ctx, seq.current);
    } catch (const std::exception &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void currentValue(sqlite3_context *ctx, int, sqlite3_value **argv) {
    const std::string name = textOf(argv[0]);
    SequenceSession &session = sessionOf(ctx);
    const auto it = session.sequences.find(name);
    if (it == session.sequences.end() || !it->second.hasCurrent) {
        const std::size_t dot = name.find('.');
        const std::string message = "ORA-08002: sequence " + name.substr(dot == std::string::npos ? 0 : dot + 1) +
                                    ".CURRVAL is not yet defined in this session";
        return sqlite3_result_error(ctx, message.c_str(), -1);
    }
    sqlite3_result_int64(ctx, it->second.current);
}

bool alreadyRegistered(sqlite3 *db) {
    sqlite3_stmt *probe = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT SRV_SEQUENCIA_ATUAL(NULL)", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return rc == SQLITE_OK;
}

void check(sqlite3 *db, int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("registering the sequences: ") + sqlite3_errmsg(db));
}

}  // namespace

std::span<const SequenceDef> serverSequences() { return kSequences; }

std::string qualifiedSequenceName(const SequenceDef &sequence) {
    return std::string(sequence.schema) + "." + std::string(sequence.name);
}

std::string sequenceStateFile(const std::string &databaseFile) { return databaseFile + "-sequencias"; }

void registerSequenceFunctions(sqlite3 *db) {
    if (alreadyRegistered(db)) return;
    // The session belongs to SRV_SEQUENCIA_PROXIMO, registered first, so that
    // SQLite frees it with the connection; the other function borrows it.
    auto *session = new SequenceSession;
    check(db, sqlite3_create_function_v2(db, "SRV_SEQUENCIA_PROXIMO", 4, SQLITE_UTF8, session, nextValue, nullptr,
                                         nullptr, [](void *p) { delete static_cast<SequenceSession *>(p); }));
    check(db, sqlite3_create_function_v2(db, "SRV_SEQUENCIA_ATUAL", 1, SQLITE_UTF8, session, currentValue, nullptr,
                                         nullptr, nullptr));
}

}  // namespace conferencia::server
