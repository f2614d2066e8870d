// conferencia: the command for users, support staff and scripts.

#include <algorithm>
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_help.h"
#include "cli/command_registry.h"
#include "cli/failure_report.h"
#include "cli/near_miss.h"

namespace {

void printUsage(std::ostream &out) {
    out << "uso: conferencia COMANDO [opções]\n"
           "\n"
           "  --help, -h            mostra esta ajuda; conferencia COMANDO --help mostra a de um\n"
           "                        comando\n"
           "  --version, -V         mostra a versão\n";
    auto commands = conferencia::cli::registeredCommands();
    std::sort(commands.begin(), commands.end(), [](auto &a, auto &b) { return std::string(a.name) < b.name; });
    for (const auto &c : commands) out << "\n" << commandHelp(c);
}

int runCommand(const conferencia::cli::Command &command, const std::vector<std::string> &args) {
    using namespace conferencia::cli;
    try {
        return command.run(args);
    } catch (const HelpRequested &) {
        std::cout << commandHelp(command);
        return 0;
    } catch (...) {
        reportFailure(command, args, std::current_exception(), std::cerr);
    }
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    using namespace conferencia::cli;
    // The user's regional settings, as the window's application object takes
    // them: the data paths must not depend on them.
    std::setlocale(LC_ALL, "");
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        printUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 1 : 0;
    }
    const std::string name = argv[1];
    if (name == "--version" || name == "-V") {
        std::cout << "conferencia " CONFERENCIA_VERSION "\n";
        return 0;
    }
    const std::vector<std::string> args(argv + 2, argv + argc);
    std::vector<std::string> names;
    for (const auto &command : registeredCommands()) {
        if (name == command.name) return runCommand(command, args);
        names.push_back(command.name);
    }
    std::cerr << "conferencia: comando desconhecido: " << name;
    if (const auto nearest = nearestWord(name, names)) std::cerr << " (você quis dizer " << *nearest << "?)";
    std::cerr << "\n\n";
    printUsage(std::cerr);
    return 1;
}
