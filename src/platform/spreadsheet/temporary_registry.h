#pragma once
// The named temporary files being written right now, removed if the process
// is interrupted (SIGINT, SIGTERM, SIGHUP) before it could remove them
// itself; the signal then goes on as it would have (the previous handler,
// or the default action: the process ends).
//
// The handler only reads fixed buffers and calls unlink, both safe in a
// signal handler. It is installed at the first registration, and only for
// signals whose action was the default one.

#include <string>

namespace conferencia::spreadsheet {

/// Registers `path`; returns a slot for unregisterTemporary, or -1 when
/// every slot is taken or the path is too long (it is then not removed on
/// a signal).
int registerTemporary(const std::string &path);
void unregisterTemporary(int slot);

}  // namespace conferencia::spreadsheet
