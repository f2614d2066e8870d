#pragma once
// The server's wording of a failure, asked only on the shared connection as
// it stands: a login of its own just to word a message would reach the
// settings' database (another one than the host's) or fail and hide the
// failure being worded.

#include <optional>
#include <string>

namespace conferencia::data {

/// The translation statement, exactly as sent; its parameter "1" is the raw
/// message, its column "mensagem" the user's message.
inline constexpr const char *kTranslationQuery = "select norva.pkg_erro.mensagem_erro(:1) mensagem from dual";

/// True when the shared connection exists and is open (attached to a host
/// or logged in); asking it never logs in.
bool sharedConnectionOpen();

/// The user's message for `rawMessage` from the server's translation
/// function ("" for a null answer). Nothing when the shared connection is
/// missing or closed, or when the statement fails there (the function
/// missing, the connection lost): the caller shows the raw message then.
/// Never opens a connection.
std::optional<std::string> serverMessage(const std::string &rawMessage);

}  // namespace conferencia::data
