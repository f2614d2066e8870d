#pragma once
// Checks of the files a command reads or writes, with messages that say what is wrong
// with the path (missing, a folder, a device, too long, not readable)
// instead of the system's raw error.

#include <string>

#include "cli/input_encoding.h"

namespace conferencia::cli {

/// Throws UsageError unless `path` names a regular file. `role` names it in
/// the message ("o banco de dados", "o arquivo"); `hint` is added when the
/// file does not exist.
void requireRegularFile(const std::string &path, const std::string &role, const std::string &hint = {});

/// requireRegularFile for a database: a file that is not empty must also
/// begin with SQLite's header, so that a text file or a workbook given by
/// mistake is named as such instead of failing inside the database.
void requireDatabaseFile(const std::string &path, const std::string &hint = {});

/// Throws UsageError unless the folder of `target` (the current folder when
/// the path has none) exists, is a folder and takes new files; `option`
/// names where the path came from ("--saida", "--out").
void requireTargetFolder(const std::string &target, const std::string &option);

/// The whole content of a text file given by --file, as UTF-8: a UTF-8
/// byte-order mark is dropped (and then the text must be UTF-8 whatever
/// `encoding` says); otherwise the bytes are checked or converted as
/// `encoding` says (inputText). UTF-16 or UTF-32 text, and malformed UTF-8
/// (with its line and column), are usage errors.
std::string readTextFile(const std::string &path, InputEncoding encoding = InputEncoding::Utf8);
/// Standard input read to its end, checked and converted as readTextFile does.
std::string readStandardInput(InputEncoding encoding = InputEncoding::Utf8);

/// The path as it appears in a message: very long paths are shortened.
std::string pathForMessage(const std::string &path);

}  // namespace conferencia::cli
