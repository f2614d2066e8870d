#include "server_functions.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "error_message.h"
#include "stored_functions.h"
#include "platform/text/number_text.h"

namespace conferencia::server {

namespace {

using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;

struct PendingPostingError {
    SqlValue codigoEmpresa, data, chave, especie, documento, descricaoErro;
};

// Package state of one connection, freed by SQLite when the connection closes.
struct ConnectionState {
    std::vector<PendingPostingError> pending;
};

SqlValue readValue(sqlite3_value *value) {
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        auto text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        std::string s = text ? std::string(text, static_cast<size_t>(sqlite3_value_bytes(value))) : std::string();
        if (s.empty()) return std::monostate{};
        return s;
    }
    }
}

void appendJsonString(std::string &out, const std::string &text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void appendJsonValue(std::string &out, const SqlValue &value) {
    if (std::holds_alternative<std::monostate>(value)) {
        out += "null";
    } else if (auto i = std::get_if<int64_t>(&value)) {
        out += std::to_string(*i);
    } else if (auto d = std::get_if<double>(&value)) {
        out += text::formatGeneral(*d, 17);
    } else {
        appendJsonString(out, std::get<std::string>(value));
    }
}

ConnectionState &stateOf(sqlite3_context *ctx) { return *static_cast<ConnectionState *>(sqlite3_user_data(ctx)); }

void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    std::string message = translateServerError(std::string(text, static_cast<size_t>(sqlite3_value_bytes(argv[0]))));
    if (message.empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, message.c_str(), static_cast<int>(message.size()), SQLITE_TRANSIENT);
}

void raiseError(sqlite3_context *ctx, int, sqlite3_value **argv) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", sqlite3_value_int(argv[0]));
    auto text = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    std::string message = prefix;
    if (text) message.append(text, static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

void ctbLimpa(sqlite3_context *ctx, int, sqlite3_value **) {
    auto &state = stateOf(ctx);
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(state.pending.size()));
    state.pending.clear();
}

void ctbRegistra(sqlite3_context *ctx, int, sqlite3_value **argv) {
    stateOf(ctx).pending.push_back({readValue(argv[0]), readValue(argv[1]), readValue(argv[2]), readValue(argv[3]),
                                    readValue(argv[4]), readValue(argv[5])});
    sqlite3_result_int(ctx, 1);
}

void ctbPendentes(sqlite3_context *ctx, int, sqlite3_value **) {
    std::string json = "[";
    bool first = true;
    for (const auto &error : stateOf(ctx).pending) {
        json += first ? "{" : ",{";
        first = false;
        const std::pair<const char *, const SqlValue *> fields[] = {
            {"codigo_empresa", &error.codigoEmpresa}, {"data", &error.data},
            {"chave", &error.chave},                  {"especie", &error.especie},
            {"documento", &error.documento},          {"descricao_erro", &error.descricaoErro}};
        bool firstField = true;
        for (const auto &[name, value] : fields) {
            if (!firstField) json += ',';
            firstField = false;
            appendJsonString(json, name);
            json += ':';
            appendJsonValue(json, *value);
        }
        json += '}';
    }
    json += ']';
    sqlite3_result_text(ctx, json.c_str(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
}

void ctbVerifica(sqlite3_context *ctx, int, sqlite3_value **) {
    size_t count = stateOf(ctx).pending.size();
    if (count == 0) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    std::string message = "ORA-20100: CTB_ONLINE: a contabilização on-line encontrou " + std::to_string(count) +
                          (count == 1 ? " inconsistência." : " inconsistências.");
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

bool alreadyRegistered(sqlite3 *db) {
    sqlite3_stmt *probe = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT SRV_CTB_PENDENTES()", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    return rc == SQLITE_OK;
}

void check(sqlite3 *db, int rc) {
    if (rc != SQLITE_OK) throw std::runtime_error(std::string("registering server functions: ") + sqlite3_errmsg(db));
}

}  // namespace

void registerServerFunctions(sqlite3 *db) {
    if (alreadyRegistered(db)) return;
    constexpr int kPure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    constexpr int kVolatile = SQLITE_UTF8;
    check(db, sqlite3_create_function_v2(db, "SRV_MENSAGEM_ERRO", 1, kPure, nullptr, mensagemErro, nullptr, nullptr,
                                         nullptr));
    check(db, sqlite3_create_function_v2(db, "SRV_ERRO", 2, kVolatile, nullptr, raiseError, nullptr, nullptr, nullptr));

    // The state belongs to SRV_CTB_PENDENTES, registered first so that SQLite
    // frees it with the connection (or at once if the registration fails);
    // the other functions borrow the same pointer.
    auto *state = new ConnectionState;
    check(db, sqlite3_create_function_v2(db, "SRV_CTB_PENDENTES", 0, kVolatile, state, ctbPendentes, nullptr, nullptr,
                                         [](void *p) { delete static_cast<ConnectionState *>(p); }));
    check(db, sqlite3_create_function_v2(db, "SRV_CTB_LIMPA", 0, kVolatile, state, ctbLimpa, nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "SRV_CTB_REGISTRA", 6, kVolatile, state, ctbRegistra, nullptr, nullptr,
                                         nullptr));
    check(db, sqlite3_create_function_v2(db, "SRV_CTB_VERIFICA", 0, kVolatile, state, ctbVerifica, nullptr, nullptr,
                                         nullptr));
    registerStoredFunctions(db);
}

}  // namespace conferencia::server
