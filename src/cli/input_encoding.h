#pragma once
// The encoding of what "conferencia sql" is handed: the statement (as an
// argument or by --file) and the --param values. UTF-8 by default, checked
// so that no malformed text reaches the database; "--codificacao
// windows-1252" converts text written on Windows ("ANSI") to UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::cli {

enum class InputEncoding { Utf8, Windows1252 };

/// The value of --codificacao: "utf-8" (also when absent) or
/// "windows-1252", in any letter case; UsageError listing both otherwise.
InputEncoding parseInputEncoding(const std::optional<std::string> &option);

/// `bytes` as UTF-8: checked (Utf8) or converted (Windows1252). UsageError
/// for malformed UTF-8, naming `what` ("a instrução", "o arquivo x.sql",
/// "o valor de --param cidade"), the line (when `withLine`), the column and
/// the byte; also for well-formed UTF-8 with accents given as Windows1252,
/// which would be stored garbled ("Ã©" for "é").
std::string inputText(std::string_view bytes, InputEncoding encoding, const std::string &what, bool withLine = true);

}  // namespace conferencia::cli
