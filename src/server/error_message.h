#pragma once
// The server's translation of a database error text into the message a user
// reads (norva.pkg_erro.mensagem_erro).

#include <string>
#include <string_view>

namespace conferencia::server {

/// Only the first line carrying "ORA-nnnnn: " counts; every other line (the
/// statement context, ORA-06512 trace lines) is dropped. Known codes give a
/// plain Portuguese sentence; application errors (20000-20999) and unknown
/// codes give their own text without the prefix. A text with no ORA code is
/// returned as it stands; an empty text gives an empty text.
std::string translateServerError(std::string_view raw);

}  // namespace conferencia::server
