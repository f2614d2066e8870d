// conferencia consulta [--database ARQUIVO | --odbc CONEXÃO] [--modeless] [--language N]

#include <QApplication>

#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/credentials.h"
#include "cli/display_check.h"
#include "platform/secrets/secret_memory.h"
#include "cli/input_files.h"
#include "cli/own_login.h"
#include "cli/remove_on_interrupt.h"
#include "server/demo_database.h"
#include "shell/host.h"

namespace conferencia::cli {

namespace {

// The demo database in the user's data folder, created on first use.
std::string demoDatabase(const data::Settings &settings) {
    const std::string path = data::Settings::dataFolder() + "/demo.db";
    if (std::filesystem::exists(path)) return path;
    server::DemoOptions options;
    options.rolePassword = *settings.value(data::Settings::kRolePassword);
    options.users.push_back({*settings.value(data::Settings::kUserName), *settings.value(data::Settings::kPassword)});
    const RemoveOnInterrupt removeHalfWritten(server::demoPartialPath(path).string());
    server::createDemoDatabase(path, options);
    std::cerr << "Banco de demonstração criado em " << path << '\n';
    return path;
}

int runConsulta(const std::vector<std::string> &args) {
    const Arguments a(args, {"database", "odbc", "language"}, {"modeless"});
    // Everything the user gave is checked before anything is created.
    shell::HostOptions options;
    if (auto language = a.integer("language", 0, kMaxInt)) options.language = static_cast<int>(*language);
    const LoginTarget where = optionalLoginTarget(a).value_or(LoginTarget{});
    options.databaseFile = where.databaseFile;
    options.odbcConnection = where.odbcConnection;
    if (!options.databaseFile.empty()) requireDatabaseFile(options.databaseFile);
    requireDisplay();
    const secrets::UndumpableScope undumpable;  // the settings hold the passwords
    const data::Settings settings = settingsWithSecrets();
    if (options.databaseFile.empty() && options.odbcConnection.empty()) options.databaseFile = demoDatabase(settings);
    options.userName = *settings.value(data::Settings::kUserName);
    options.password = *settings.value(data::Settings::kPassword);
    options.modal = !a.flag("modeless");

    int argc = 1;
    char name[] = "conferencia";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);
    return shell::runHost(options);
}

const CommandRegistration registration(
    {"consulta",
     "  consulta [--database ARQUIVO | --odbc CONEXÃO] [--modeless] [--language N]\n"
     "      abre a Consulta Conferência Financeira como o ERP a abre; precisa de uma tela (DISPLAY\n"
     "      ou WAYLAND_DISPLAY)\n"
     "      --database ARQUIVO: o banco de dados embutido (um banco criado por demo-db); sem\n"
     "           --database nem --odbc, o banco de demonstração do usuário, criado no primeiro uso\n"
     "      --odbc CONEXÃO: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\")\n"
     "      --modeless: abre a janela sem bloquear o ERP (como o menu do ERP a abre sem esperar)\n"
     "      --language N: o idioma que o ERP informa, 1 português (o padrão), 2 espanhol, 3 inglês\n",
     runConsulta});

}  // namespace

}  // namespace conferencia::cli
