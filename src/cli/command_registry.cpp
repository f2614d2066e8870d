/*
 * Keeps the command list in a function-local static, so registrations from other files' static
 * initialisers find it constructed in whatever order they run.
 */
#include "command_registry.h"

namespace conferencia::cli {
namespace {

std::vector<Command> &commands() {
    static std::vector<Command> list;
    return list;
}

}  // namespace

CommandRegistration::CommandRegistration(Command command) { commands().push_back(command); }

const std::vector<Command> &registeredCommands() { return commands(); }

}  // namespace conferencia::cli
