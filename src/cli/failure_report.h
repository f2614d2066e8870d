#pragma once
// What the user reads when a command fails: one line per cause, each
// prefixed with "conferencia COMMAND: ", in Portuguese whatever the
// failure (a refused allocation included), with a hint where the usual
// cause is known.

#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "cli/command_registry.h"

namespace conferencia::cli {

/// Writes the failure to `err`. A usage error of a command called bare adds
/// the command's usage.
void reportFailure(const Command &command, const std::vector<std::string> &args, std::exception_ptr failure,
                   std::ostream &err);

}  // namespace conferencia::cli
