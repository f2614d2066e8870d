// conferencia demo-db --out FILE [--scale N] [--seed S] [--force]

#include <sys/stat.h>

#include <cerrno>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/credentials.h"
#include "cli/input_files.h"
#include "data/system_error_text.h"
#include "server/demo_database.h"

namespace conferencia::cli {

namespace {

// An existing database is somebody's data: it is replaced only when asked.
void checkTarget(const std::string &out, bool force) {
    struct stat st {};
    if (::lstat(out.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw UsageError("--out " + pathForMessage(out) + ": " + data::systemErrorText(errno));
    }
    if (S_ISDIR(st.st_mode)) throw UsageError("--out " + pathForMessage(out) + " é uma pasta, não um arquivo");
    if (!S_ISREG(st.st_mode)) throw UsageError("--out " + pathForMessage(out) + " não é um arquivo comum");
    if (!force)
        throw UsageError("o arquivo " + pathForMessage(out) + " já existe; use --force para substituí-lo");
}

int runDemoDb(const std::vector<std::string> &args) {
    const Arguments a(args, {"out", "scale", "seed"}, {"force"});
    server::DemoOptions options;
    const std::string out = a.required("out");
    if (auto scale = a.integer("scale", server::kMinimumDemoScale, kMaxInt)) options.scale = *scale;
    if (auto seed = a.integer("seed", 0, LLONG_MAX)) options.seed = static_cast<uint64_t>(*seed);
    checkTarget(out, a.flag("force"));
    const data::Settings settings = settingsWithSecrets();
    options.rolePassword = *settings.value(data::Settings::kRolePassword);
    options.users.push_back({*settings.value(data::Settings::kUserName), *settings.value(data::Settings::kPassword)});
    server::createDemoDatabase(out, options);
    std::cerr << "Banco de demonstração criado em " << out << " (" << options.scale << " títulos a receber)\n";
    return 0;
}

const CommandRegistration registration({"demo-db",
                                        "  demo-db --out ARQUIVO [--scale N] [--seed S] [--force]\n"
                                        "      cria o banco de demonstração; um arquivo que já existe só é\n"
                                        "      substituído com --force\n",
                                        runDemoDb});

}  // namespace

}  // namespace conferencia::cli
