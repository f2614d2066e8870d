#pragma once
// The named temporary files being written right now, removed if the process
// is interrupted (SIGINT, SIGTERM, SIGHUP) before it could remove them
// itself; the signal then ends the process as it would have.
//
// The handler only reads fixed buffers and calls unlink, both safe in a
// signal handler. It is installed at registration, and only for signals
// whose action is the default one: a program that handles or ignores them
// keeps doing so.

#include <string>

namespace conferencia::spreadsheet {

/// Registers `path`; returns a slot for unregisterTemporary, or -1 when
/// every slot is taken or the path is too long (it is then not removed on
/// a signal).
int registerTemporary(const std::string &path);
void unregisterTemporary(int slot);

}  // namespace conferencia::spreadsheet
