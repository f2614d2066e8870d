// conferencia demo-db --out FILE [--scale N] [--seed S] [--force]

#include <sys/stat.h>

#include <cerrno>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/credentials.h"
#include "platform/secrets/secret_memory.h"
#include "cli/demo_trial_balance.h"
#include "cli/input_files.h"
#include "data/system_error_text.h"
#include "reconciliation/account_assignments.h"
#include "server/demo_database.h"

namespace conferencia::cli {

namespace {

// A file that is there is somebody's data: replaced only when asked.
// `option` says where the path came from ("--out", or empty beside it).
void checkReplaceable(const std::string &path, const std::string &option, bool force) {
    const std::string named = (option.empty() ? "" : option + " ") + pathForMessage(path);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw UsageError(named + ": " + data::systemErrorText(errno));
    }
    if (S_ISDIR(st.st_mode)) throw UsageError(named + " é uma pasta, não um arquivo");
    if (!S_ISREG(st.st_mode)) throw UsageError(named + " não é um arquivo comum");
    if (!force)
        throw UsageError("o arquivo " + pathForMessage(path) + " já existe; use --force para substituí-lo");
}

// The database and the trial balance and map written beside it, all checked
// before anything is written.
void checkTargets(const std::string &out, bool force) {
    requireTargetFolder(out, "--out");
    checkReplaceable(out, "--out", force);
    checkReplaceable(demoTrialBalancePath(out).string(), "", force);
    checkReplaceable(demoMapPath(out).string(), "", force);
}

// The window starts with the demo's map for company 1 unless the user has
// kept choices of their own for it.
bool rememberDemoMap(const reconciliation::ReconciliationSettings &demo) {
    try {
        const std::string path = data::Settings::defaultPath();
        auto settings = data::Settings::read(path);
        if (!settings || reconciliation::loadReconciliationSettings(*settings, 1) != reconciliation::ReconciliationSettings()) return false;
        reconciliation::storeReconciliationSettings(*settings, 1, demo);
        settings->save(path);
        return true;
    } catch (const data::SettingsError &) {
        return false;
    }
}

int runDemoDb(const std::vector<std::string> &args) {
    const Arguments a(args, {"out", "scale", "seed"}, {"force"});
    server::DemoOptions options;
    const std::string out = a.required("out");
    if (auto scale = a.integer("scale", server::kMinimumDemoScale, kMaxInt)) options.scale = *scale;
    if (auto seed = a.integer("seed", 0, LLONG_MAX)) options.seed = static_cast<uint64_t>(*seed);
    checkTargets(out, a.flag("force"));
    const secrets::UndumpableScope undumpable;  // the settings hold the passwords
    const data::Settings settings = settingsWithSecrets();
    options.rolePassword = *settings.value(data::Settings::kRolePassword);
    options.users.push_back({*settings.value(data::Settings::kUserName), *settings.value(data::Settings::kPassword)});
    // One date for the data and its trial balance.
    options.today = server::localToday();
    server::createDemoDatabase(out, options);
    std::cerr << "Banco de demonstração criado em " << out << " (" << options.scale << " títulos a receber)\n";
    const DemoReconciliation demo = writeDemoReconciliation(out, *options.today);
    std::cerr << "Balancete da empresa 1 na data base de hoje em " << demo.trialBalanceFile.string()
              << " e contas das listas 3, 5, 6 e 7 em " << demo.mapFile.string() << "\n";
    if (rememberDemoMap(demo.settings)) std::cerr << "Contas e colunas guardadas para a empresa 1 na configuração\n";
    std::cerr << "Diferenças propositais do balancete:\n";
    for (const std::string &line : demo.differences) std::cerr << "  - " << line << "\n";
    return 0;
}

const CommandRegistration registration({"demo-db",
                                        "  demo-db --out ARQUIVO [--scale N] [--seed S] [--force]\n"
                                        "      cria o banco de demonstração; ao lado dele grava NOME.balancete.csv\n"
                                        "      (NOME é ARQUIVO sem a extensão: demo.db dá demo.balancete.csv),\n"
                                        "      o balancete da empresa 1 na data base de hoje com algumas diferenças\n"
                                        "      propositais (um lançamento que falta, um título lançado na conta\n"
                                        "      errada, um centavo de arredondamento), e NOME.mapa.txt, as contas\n"
                                        "      das listas 3, 5, 6 e 7 (para exportar --balancete ... --mapa ...);\n"
                                        "      arquivos que já existem só são substituídos com --force\n",
                                        runDemoDb});

}  // namespace

}  // namespace conferencia::cli
