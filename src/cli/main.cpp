// conferencia: the command for users, support staff and scripts.

#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"

namespace {

const char *kUsage =
    "uso: conferencia COMANDO [opções]\n"
    "\n"
    "  demo-db --out ARQUIVO [--scale N] [--seed S]\n"
    "      cria o banco de demonstração\n"
    "  sql --database ARQUIVO [--company N] [--param NOME=VALOR]... (--file F | INSTRUÇÃO)\n"
    "      executa uma instrução e escreve o resultado separado por tabulações\n";

}  // namespace

int main(int argc, char **argv) {
    using namespace conferencia::cli;
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        std::cout << kUsage;
        return argc < 2 ? 1 : 0;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    try {
        if (command == "demo-db") return runDemoDb(args);
        if (command == "sql") return runSql(args);
        std::cerr << "comando desconhecido: " << command << "\n\n" << kUsage;
        return 1;
    } catch (const UsageError &e) {
        std::cerr << "conferencia " << command << ": " << e.what() << '\n';
        return 1;
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
}
