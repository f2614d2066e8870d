// conferencia: the command for users, support staff and scripts.

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "data/settings.h"
#include "data/system_error_text.h"
#include "platform/db/db_error.h"
#include "platform/text/out_of_memory.h"

namespace {

void printUsage(std::ostream &out) {
    out << "uso: conferencia COMANDO [opções]\n"
           "     conferencia COMANDO --help   mostra as opções de um comando\n";
    auto commands = conferencia::cli::registeredCommands();
    std::sort(commands.begin(), commands.end(), [](auto &a, auto &b) { return std::string(a.name) < b.name; });
    for (const auto &c : commands) out << "\n" << c.usage;
}

int runCommand(const conferencia::cli::Command &command, const std::vector<std::string> &args) {
    using namespace conferencia::cli;
    const std::string prefix = std::string("conferencia ") + command.name + ": ";
    try {
        return command.run(args);
    } catch (const HelpRequested &) {
        std::cout << "uso: conferencia " << command.name << " [opções]\n\n" << command.usage;
        return 0;
    } catch (const std::filesystem::filesystem_error &e) {
        std::cerr << prefix << e.path1().string() << ": " << conferencia::data::systemErrorText(e.code().value())
                  << '\n';
    } catch (const UsageError &e) {
        std::cerr << prefix << e.what() << '\n';
        // Called bare: what the command takes, rather than only the first thing missing.
        if (args.empty()) std::cerr << "\nuso: conferencia " << command.name << " [opções]\n\n" << command.usage;
    } catch (const std::bad_alloc &) {
        std::cerr << prefix << conferencia::text::kOutOfMemoryMessage << '\n';
    } catch (const conferencia::db::DbError &e) {
        std::cerr << prefix << e.what() << '\n';
        if (e.code() == 16000)
            std::cerr << prefix
                      << "o banco de dados só pode ser lido: o arquivo, a pasta dele ou o disco não aceitam "
                         "gravação (veja as permissões com ls -l); nada foi alterado\n";
        // The usual cause: a database made with the secrets of another
        // settings file than the one read now.
        if (e.code() == 1017)
            std::cerr << prefix << "o usuário e a senha vêm de " << conferencia::data::Settings::defaultPath()
                      << "; um banco criado por demo-db aceita os do arquivo de configuração com que foi criado\n";
    } catch (const std::exception &e) {
        std::cerr << prefix << e.what() << '\n';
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
    const std::vector<std::string> args(argv + 2, argv + argc);
    for (const auto &command : registeredCommands())
        if (name == command.name) return runCommand(command, args);
    std::cerr << "conferencia: comando desconhecido: " << name << "\n\n";
    printUsage(std::cerr);
    return 1;
}
