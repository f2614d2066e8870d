#include "database.h"

#include <algorithm>

#include "db_error.h"
#include "query.h"

namespace conferencia::db {
namespace {

std::vector<Database *> &registry() {
    static std::vector<Database *> list;
    return list;
}

}  // namespace

Database::Database(std::string name, std::string driverName) : name_(std::move(name)), driverName_(std::move(driverName)) {
    if (find(name_)) throw DbError::usage("A database connection named '" + name_ + "' already exists");
    registry().push_back(this);
}

Database::~Database() {
    close();
    auto &list = registry();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Database *Database::find(const std::string &name) {
    for (auto *db : registry())
        if (equalsIgnoreCase(db->name_, name)) return db;
    return nullptr;
}

void Database::setParams(ConnectionParams params) {
    if (attached()) throw DbError::usage("Cannot change the parameters of connection '" + name_ + "' while a handle is attached");
    params_ = std::move(params);
}

void Database::attachHandle(const conferencia_db_handle *handle, bool adoptDriver) {
    close();
    if (!handle || handle->magic != CONFERENCIA_HANDLE_MAGIC)
        throw DbError::connection(
            "Identificador de conexão com o banco de dados inválido: não foi preenchido por um sistema que segue o "
            "contrato da biblioteca (conferencia.h)");
    if (handle->size < sizeof(conferencia_db_handle))
        throw DbError::connection(
            "Identificador de conexão com o banco de dados inválido: é menor que o desta versão da biblioteca");
    if (!handle->open || !handle->native)
        throw DbError::connection("A conexão com o banco de dados entregue pelo sistema não está aberta");
    auto driver = findDriverForHandleKind(handle->kind);
    if (!driver)
        throw DbError::connection("Tipo de conexão com o banco de dados desconhecido: " + std::to_string(handle->kind));
    const std::string driverName = driver->name();
    if (adoptDriver) driverName_ = driverName;
    if (!equalsIgnoreCase(driverName, driverName_))
        throw DbError::connection("A conexão entregue é do driver '" + driverName + "', mas a conexão '" + name_ +
                                  "' usa '" + driverName_ + "'");
    connection_ = driver->attach(handle->native);
    attached_ = true;
}

void Database::open() {
    if (connection_) return;
    if (!ownLoginRefused_.empty()) throw DbError::connection(ownLoginRefused_);
    auto driver = findDriver(driverName_);
    if (!driver) throw DbError::connection("Unknown database driver '" + driverName_ + "'");
    // A failure here is the login's, whatever statement asked for the connection.
    try {
        connection_ = driver->connect(params_);
    } catch (const DbError &e) {
        throw e.withContext("o login no banco de dados falhou");
    }
    attached_ = false;
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (const DbError &e) {
            throw e.withContext("a preparação da sessão logo após o login falhou");
        }
    }
}

void Database::close() {
    // Closing a query unregisters it, so work on a copy.
    std::vector<Query *> open;
    {
        const std::lock_guard lock(openQueriesLock_);
        open = openQueries_;
    }
    for (auto *q : open) q->close();
    {
        const std::lock_guard lock(openQueriesLock_);
        openQueries_.clear();
    }
    connection_.reset();
    attached_ = false;
}

DriverConnection &Database::connection() {
    if (!connection_) open();
    return *connection_;
}

std::unique_ptr<Database> Database::openSecondSession(std::string name) const {
    if (!connected() || attached()) return nullptr;
    auto driver = findDriver(driverName_);
    if (!driver || !driver->secondLoginSeesSameData(params_)) return nullptr;
    auto second = std::make_unique<Database>(std::move(name), driverName_);
    second->params_ = params_;
    second->afterConnect_ = afterConnect_;
    second->open();
    return second;
}

std::unique_ptr<Database> Database::openHostSibling(std::string name) const {
    if (!attached()) return nullptr;
    std::unique_ptr<DriverConnection> connection = connection_->openSibling();
    if (!connection) return nullptr;
    auto sibling = std::make_unique<Database>(std::move(name), driverName_);
    sibling->connection_ = std::move(connection);
    return sibling;
}

void Database::registerOpenQuery(Query *query) {
    const std::lock_guard lock(openQueriesLock_);
    if (std::find(openQueries_.begin(), openQueries_.end(), query) == openQueries_.end()) openQueries_.push_back(query);
}

void Database::unregisterOpenQuery(Query *query) {
    const std::lock_guard lock(openQueriesLock_);
    openQueries_.erase(std::remove(openQueries_.begin(), openQueries_.end(), query), openQueries_.end());
}

size_t Database::openQueryCount() const {
    const std::lock_guard lock(openQueriesLock_);
    return openQueries_.size();
}

void Database::interrupt() {
    if (connection_) connection_->interrupt();
}

std::size_t Database::rowsFetched() const { return connection_ ? connection_->rowsFetched() : 0; }

void Database::resetRowsFetched() {
    if (connection_) connection_->resetRowsFetched();
}

}  // namespace conferencia::db
