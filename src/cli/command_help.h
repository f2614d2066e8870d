#pragma once
// A command's help as the user reads it, on a terminal and (through
// help2man) in the man page. Each command writes its usage loosely:
//
//   "  NAME OPTIONS...\n"                 the synopsis, on as many lines as it takes
//   "      what the command does\n"        description lines, indented further
//   "      --option VALUE: what it is\n"   an option: the words up to ": ", then its text
//   "           more about it\n"           continued by lines indented further still
//
// and this lays it out the same way for every command: a heading "NAME:",
// the synopsis and each paragraph filled to the width, every option's text
// in one column beside it. help2man reads the heading as a sub-section and
// each option as a tagged paragraph.

#include <string>

#include "cli/command_registry.h"

namespace conferencia::cli {

/// The help of `command`, lines of at most `width` characters where the
/// words allow it.
std::string commandHelp(const Command &command, std::size_t width = 79);

}  // namespace conferencia::cli
