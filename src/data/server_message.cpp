#include "data/server_message.h"

#include <exception>

#include "data/shared_connection.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace conferencia::data {

bool sharedConnectionOpen() {
    const db::Database *connection = db::Database::find(kSharedConnectionName);
    return connection && connection->connected();
}

std::optional<std::string> serverMessage(const std::string &rawMessage) {
    if (!sharedConnectionOpen()) return std::nullopt;  // a query would log in by itself
    try {
        db::Query query(kSharedConnectionName);
        query.setSqlText(kTranslationQuery);
        query.bindText("1", rawMessage);
        query.open();
        return query.fieldByName("mensagem").asString();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

}  // namespace conferencia::data
