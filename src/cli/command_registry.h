#pragma once
// The sub-commands of the conferencia command register themselves here, one
// file each (command_*.cpp, compiled into the executable).

#include <string>
#include <vector>

namespace conferencia::cli {

using CommandFunction = int (*)(const std::vector<std::string> &args);

struct Command {
    const char *name;
    const char *usage;  // the lines of the help text
    CommandFunction run;
};

/// Registers a command at static initialisation.
struct CommandRegistration {
    explicit CommandRegistration(Command command);
};

const std::vector<Command> &registeredCommands();

}  // namespace conferencia::cli
