#pragma once
// The reason of a failed system call in the user's words (Portuguese), for
// messages about files and folders.

#include <string>

namespace conferencia::data {

/// "não existe", "o caminho é longo demais", "sem permissão" ...; the
/// system's own text for a code without a wording of ours.
std::string systemErrorText(int code);

}  // namespace conferencia::data
