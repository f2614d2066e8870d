// conferencia: the command for users, support staff and scripts.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_registry.h"

namespace {

void printUsage(std::ostream &out) {
    out << "uso: conferencia COMANDO [opções]\n";
    auto commands = conferencia::cli::registeredCommands();
    std::sort(commands.begin(), commands.end(), [](auto &a, auto &b) { return std::string(a.name) < b.name; });
    for (const auto &c : commands) out << "\n" << c.usage;
}

}  // namespace

int main(int argc, char **argv) {
    using namespace conferencia::cli;
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        printUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 1 : 0;
    }
    const std::string name = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto &command : registeredCommands()) {
        if (name != command.name) continue;
        try {
            return command.run(args);
        } catch (const UsageError &e) {
            std::cerr << "conferencia " << name << ": " << e.what() << '\n';
            return 1;
        } catch (const std::exception &e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
    }
    std::cerr << "comando desconhecido: " << name << "\n\n";
    printUsage(std::cerr);
    return 1;
}
