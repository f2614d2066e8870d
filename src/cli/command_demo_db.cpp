// conferencia demo-db --saida FILE [--scale N] [--anos N] [--seed S] [--force]

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/credentials.h"
#include "platform/secrets/secret_memory.h"
#include "cli/demo_trial_balance.h"
#include "cli/input_files.h"
#include "cli/remove_on_interrupt.h"
#include "data/system_error_text.h"
#include "platform/db/date_time.h"
#include "platform/grid/cell_text.h"
#include "reconciliation/account_assignments.h"
#include "server/demo_database.h"

namespace conferencia::cli {

namespace {

// A file that is there is somebody's data: replaced only when asked.
// `option` says where the path came from ("--saida", or empty beside it).
void checkReplaceable(const std::string &path, const std::string &option, bool force) {
    // With an option the message reads like "--out demo.db"; with an empty one it is the path
    // alone, because the user never typed the paths of the companion files.
    const std::string named = (option.empty() ? "" : option + " ") + pathForMessage(path);
    struct stat st {};
    // lstat looks at a symbolic link itself instead of following it, so a link, even a dangling
    // one, ends at the "não é um arquivo comum" refusal below. ENOENT is the one good failure,
    // since nothing is there to replace; another error, such as a folder that may not be searched,
    // stops the command.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw UsageError(named + ": " + data::systemErrorText(errno));
    }
    // These two refusals come before the force test, so --force replaces regular files only, never
    // a folder, link or device.
    if (S_ISDIR(st.st_mode)) throw UsageError(named + " é uma pasta, não um arquivo");
    if (!S_ISREG(st.st_mode)) throw UsageError(named + " não é um arquivo comum");
    if (!force)
        throw UsageError("o arquivo " + pathForMessage(path) + " já existe; use --force para substituí-lo");
}

// The database and the trial balances, manifest and map written beside it,
// all checked before anything is written.
// `option` is --saida as the user wrote it.
void checkTargets(const std::string &out, const std::string &option, std::chrono::sys_days today, bool force) {
    requireTargetFolder(out, option);
    checkReplaceable(out, option, force);
    for (const auto monthEnd : demoMonthEnds(today))
        checkReplaceable(demoTrialBalancePath(out, monthEnd).string(), "", force);
    checkReplaceable(demoFaultsPath(out).string(), "", force);
    checkReplaceable(demoMapPath(out).string(), "", force);
}

std::string brazilianDate(std::chrono::sys_days day) { return grid::formatDate(db::toDateTime(day)); }

int secondsPassedToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

// The window starts with the demo's map for company 1 unless the user has
// kept choices of their own for it.
bool rememberDemoMap(const reconciliation::ReconciliationSettings &demo) {
    // Runs after the database and its companions are written, so a settings error is not passed
    // on: the result is false, the caller leaves out its message and the command still ends with
    // 0.
    try {
        const std::string path = data::Settings::defaultPath();
        auto settings = data::Settings::read(path);
        // Settings equal to a default-constructed ReconciliationSettings count as "no choices
        // made". One account assigned by the user makes them differ, and then nothing is stored.
        if (!settings || reconciliation::loadReconciliationSettings(*settings, 1) != reconciliation::ReconciliationSettings()) return false;
        reconciliation::storeReconciliationSettings(*settings, 1, demo);
        settings->save(path);
        return true;
    } catch (const data::SettingsError &) {
        return false;
    }
}

// On a terminal, the stage being written, on one line rewritten in place
// and cleared before the summary; a log or a pipe gets only the summary.
class TerminalProgress {
public:
    TerminalProgress() : shown_(::isatty(STDERR_FILENO) == 1) {}
    ~TerminalProgress() { clear(); }
    void show(const std::string &what) {
        if (!shown_) return;
        std::cerr << "\r\033[Kconferencia demo-db: " << what << "..." << std::flush;
        pending_ = true;
    }
    void clear() {
        if (pending_) std::cerr << "\r\033[K" << std::flush;
        pending_ = false;
    }

private:
    bool shown_;
    bool pending_ = false;
};

int runDemoDb(const std::vector<std::string> &args) {
    const Arguments a(args, {"saida", "scale", "anos", "seed"}, {"force"});
    server::DemoOptions options;
    const std::string out = a.required("saida");
    if (auto scale = a.integer("scale", server::kMinimumDemoScale, kMaxInt)) options.scale = *scale;
    if (auto years = a.integer("anos", 1, server::kMaximumDemoYears)) options.years = static_cast<int>(*years);
    if (auto seed = a.integer("seed", 0, LLONG_MAX)) options.seed = static_cast<uint64_t>(*seed);
    // One date for the data and its trial balances; nothing created after now.
    options.today = server::localToday();
    options.secondsPassedToday = secondsPassedToday();
    checkTargets(out, a.spelled("saida"), *options.today, a.flag("force"));
    const secrets::UndumpableScope undumpable;  // the settings hold the passwords
    const data::Settings settings = settingsWithSecrets();
    options.rolePassword = *settings.value(data::Settings::kRolePassword);
    options.users.push_back({*settings.value(data::Settings::kUserName), *settings.value(data::Settings::kPassword)});
    TerminalProgress progress;
    options.progress = [&](int stage, int stages, const std::string &what) {
        progress.show(std::to_string(stage) + "/" + std::to_string(stages) + " " + what);
    };
    const RemoveOnInterrupt removeHalfWritten(server::demoPartialPath(out).string());
    const server::DemoBooks books = server::createDemoDatabase(out, options);
    progress.show("balancetes, falhas e mapa de contas");
    const DemoReconciliation demo = writeDemoReconciliation(out, books);
    progress.clear();
    std::cerr << "Banco de demonstração criado em " << out << " (" << options.scale << " títulos a receber, "
              << options.years << (options.years == 1 ? " ano" : " anos") << " de movimento)\n";
    std::cerr << "Balancetes da empresa 1 nos últimos " << demo.trialBalanceFiles.size() << " fins de mês, de "
              << demo.trialBalanceFiles.front().string() << " a " << demo.trialBalanceFiles.back().string() << "\n"
              << "Falhas plantadas na contabilidade em " << demo.faultsFile.string() << "\n"
              << "Contas das listas 3, 5, 6 e 7 em " << demo.mapFile.string() << "\n";
    if (rememberDemoMap(demo.settings)) std::cerr << "Contas e colunas guardadas para a empresa 1 na configuração\n";
    std::cerr << "Falhas plantadas (cada balancete mostra as de até a sua data):\n";
    for (const server::DemoFault &f : books.faults)
        std::cerr << "  - " << brazilianDate(f.day) << ", conta " << f.account << ": " << f.description << "\n";
    return 0;
}

const CommandRegistration registration(
    {"demo-db",
     "  demo-db --saida ARQUIVO [--scale N] [--anos N] [--seed S] [--force]\n"
     "      cria o banco de demonstração e, ao lado dele, os balancetes da empresa 1 nos últimos\n"
     "      doze fins de mês, tirados da contabilidade da demonstração com algumas falhas plantadas\n"
     "      (um lançamento que falta, um na conta errada, um com o sinal invertido, uma baixa sem\n"
     "      lançamento, um centavo de arredondamento); num terminal mostra o andamento; interrompido\n"
     "      (Ctrl+C), não deixa arquivo pela metade\n"
     "      --saida ARQUIVO: o banco a criar (--out: o mesmo que --saida); ao lado dele, com NOME\n"
     "           sendo ARQUIVO sem a extensão: NOME.balancete-AAAA-MM-DD.csv, um balancete por fim\n"
     "           de mês; NOME.falhas.csv, as falhas plantadas com data, conta e diferença; e\n"
     "           NOME.mapa.txt, as contas das listas 3, 5, 6 e 7 (para exportar --balancete ... --mapa ...)\n"
     "      --scale N: quantos títulos a receber (20000 se omitido, no mínimo 1000); as outras\n"
     "           tabelas crescem na mesma proporção\n"
     "      --anos N: anos de movimento até hoje, de 1 a 10 (3 se omitido)\n"
     "      --seed S: o número que sorteia os dados (1 se omitido); a mesma semente, escala e data\n"
     "           dão as mesmas linhas\n"
     "      --force: substitui o banco e os arquivos ao lado dele que já existem (sem ela, nada é\n"
     "           substituído)\n",
     runDemoDb});

}  // namespace

}  // namespace conferencia::cli
