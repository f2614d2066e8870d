// conferencia demo-db --out FILE [--scale N] [--seed S]

#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/credentials.h"
#include "server/demo_database.h"

namespace conferencia::cli {

namespace {

int runDemoDb(const std::vector<std::string> &args) {
    const Arguments a(args, {"out", "scale", "seed"}, {});
    server::DemoOptions options;
    const std::string out = a.required("out");
    if (auto scale = a.integer("scale")) options.scale = *scale;
    if (auto seed = a.integer("seed")) options.seed = static_cast<uint64_t>(*seed);
    const data::Settings settings = settingsWithSecrets();
    options.rolePassword = *settings.value(data::Settings::kRolePassword);
    options.users.push_back({*settings.value(data::Settings::kUserName), *settings.value(data::Settings::kPassword)});
    server::createDemoDatabase(out, options);
    std::cerr << "Banco de demonstração criado em " << out << " (" << options.scale << " títulos a receber)\n";
    return 0;
}

const CommandRegistration registration({"demo-db",
                                        "  demo-db --out ARQUIVO [--scale N] [--seed S]\n"
                                        "      cria o banco de demonstração\n",
                                        runDemoDb});

}  // namespace

}  // namespace conferencia::cli
