// conferencia exportar (--database FILE | --odbc CONNECTION) --empresa N --de D --ate D --base D --saida FILE.xlsx|FILE.xls|FILE.pdf
//                      [--balancete FILE [--mapa FILE]]

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/company_check.h"
#include "cli/input_files.h"
#include "cli/own_login.h"
#include "consultation/batch_export.h"
#ifdef CONFERENCIA_PDF_EXPORT
#include "consultation/batch_pdf.h"
#endif
#include "data/session_routines.h"
#include "data/settings.h"
#include "data/system_error_text.h"
#include "platform/db/date_time.h"
#include "platform/grid/display_format.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "reconciliation/earlier_items.h"
#include "reconciliation/finance_lists.h"
#include "reconciliation/map_file.h"
#include "reconciliation/summary.h"
#include "reconciliation/trial_balance_date.h"
#include "platform/text/number_text.h"

namespace conferencia::cli {
namespace {

bool isoDateShape(const std::string &text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

db::DateTime requiredDate(const Arguments &a, const std::string &name) {
    const std::string text = a.required(name);
    if (!isoDateShape(text)) throw UsageError("--" + name + " espera uma data aaaa-mm-dd, recebeu \"" + text + "\"");
    const auto date = db::parseIso(text);
    if (!date) throw UsageError("--" + name + ": a data " + text + " não existe");
    return *date;
}

// A folder named as the workbook is told as such, not as a wrong extension.
void refuseFolderAsTarget(const std::string &target) {
    const std::string give = ", não um arquivo; dê o nome da planilha (ARQUIVO.xlsx ou ARQUIVO.xls)";
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        throw UsageError("--saida " + pathForMessage(target) + " é uma pasta" + give);
    if (target.ends_with('/')) throw UsageError("--saida " + pathForMessage(target) + " nomeia uma pasta (termina em /)" + give);
}

// The workbook's folder must exist and take new files, and a workbook
// there must be replaceable, before seven statements are run for nothing.
// True when a workbook of that name exists (it is replaced).
bool checkTarget(const std::string &target) {
    requireTargetFolder(target, "--saida");
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        if (errno == ELOOP) throw UsageError("--saida " + pathForMessage(target) + ": " + data::systemErrorText(ELOOP));
        return false;
    }
    if (S_ISDIR(existing.st_mode))
        throw UsageError("--saida " + pathForMessage(target) + " é uma pasta, não um arquivo");
    if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        throw UsageError("o arquivo " + pathForMessage(target) +
                         " é somente leitura e não foi substituído; grave a planilha com outro nome ou libere a "
                         "gravação do arquivo");
    return true;
}

// The exit code when the summary cannot confirm the trial balance: an
// account differs, or items open at the base date were issued before the
// period and are missing from the lists.
constexpr int kDifferenceExitCode = 3;

// The column choice when neither the map file, the window's settings nor the file's header give one.
const char *kDefaultColumns = "cabecalho=1;conta=A;descricao=B;saldo=C";

struct Reconciliation {
    reconciliation::TrialBalance trialBalance;
    reconciliation::AccountAssignments assignments;
};

// The trial balance and the assignments, read before any statement runs:
// the map file when given, else what the window remembers for the company.
// A month's finance against another month's ledger differs everywhere: said
// (the file is still compared), when the file's name gives its day.
void warnOfAnotherDay(const std::string &balancete, db::DateTime base) {
    const auto day = reconciliation::otherDayInFileName(balancete, base);
    if (!day) return;
    std::cerr << "conferencia exportar: atenção: o nome do balancete " << pathForMessage(balancete) << " indica "
              << reconciliation::formatDateBr(*day) << ", e a data base é " << reconciliation::formatDateBr(base) << '\n';
}

Reconciliation readReconciliation(const std::string &balancete, const std::optional<std::string> &mapa, long long company) {
    using namespace reconciliation;
    ReconciliationSettings settings = loadReconciliationSettings(data::Settings::loadDefault(), static_cast<double>(company));
    if (mapa) {
        requireRegularFile(*mapa, "o arquivo de mapa");
        const MapFile map = readMapFile(*mapa);
        if (!map.problems.empty()) {
            std::string message = "o arquivo de mapa " + pathForMessage(*mapa) + " tem erros:";
            for (const ImportProblem &p : map.problems) message += "\n  " + problemText(p);
            throw UsageError(message);
        }
        settings = map.settings;
    }
    requireRegularFile(balancete, "o balancete");
    Reconciliation result;
    ColumnChoice columns;
    try {
        // The map file's choice is the user's word for this file. The
        // company's remembered choice serves while the file's header still
        // says what it takes; a header that says otherwise is guessed anew.
        std::string source, setAside;
        if (mapa && settings.columns) {
            columns = *settings.columns;
            source = "do arquivo de mapa";
        } else {
            const ColumnDecision decision =
                decideColumnChoice(previewTableFile(balancete), settings.columns, *parseColumnChoice(kDefaultColumns));
            columns = decision.choice;
            const std::string remembered = "lembradas para a empresa " + std::to_string(company);
            switch (decision.source) {
            case ColumnDecision::Source::Kept: source = remembered; break;
            case ColumnDecision::Source::Default: source = "padrão"; break;
            case ColumnDecision::Source::Guessed:
                source = "pelo cabeçalho do arquivo";
                if (decision.keptSetAside)
                    setAside = " (o cabeçalho não corresponde às " + remembered + ", " +
                               columnChoiceText(*settings.columns) + ")";
                break;
            }
        }
        std::cerr << "conferencia exportar: colunas do balancete " << source << ": " << columnChoiceText(columns) << setAside
                  << '\n';
        const std::string invalid = validateColumnChoice(columns);
        if (!invalid.empty()) throw UsageError("colunas do balancete: " + invalid);
        // A column the file does not have is one error, not an empty cell on every line.
        const Table table = readTableFile(balancete);
        const std::string missing = missingColumnsText(table, columns);
        if (!missing.empty()) throw UsageError("o balancete " + pathForMessage(balancete) + " " + missing);
        result.trialBalance = readTrialBalance(table, columns);
    } catch (const TableFileError &e) {
        throw UsageError(std::string("balancete: ") + e.what());
    }
    result.assignments = settings.assignments;
    for (const ImportProblem &p : result.trialBalance.problems)
        std::cerr << "conferencia exportar: balancete " << pathForMessage(balancete) << ", " << problemText(p) << '\n';
    if (result.trialBalance.accounts.empty())
        throw UsageError("o balancete " + pathForMessage(balancete) + " não tem nenhuma conta legível com as colunas " +
                         columnChoiceText(columns));
    return result;
}

// What a summary row stands for, as the subject of a sentence.
std::string differenceSubject(const reconciliation::SummaryRow &row) {
    using Kind = reconciliation::SummaryRow::Kind;
    switch (row.kind) {
    case Kind::Account:
        return "na conta " + row.account + (row.description.empty() ? "" : " (" + row.description + ")");
    case Kind::WithoutAccount:
        return std::string("nas linhas de ") + reconciliation::financeList(row.list).caption + " sem conta contábil";
    case Kind::UnassignedList:
        return std::string("na lista ") + reconciliation::financeList(row.list).caption +
               ", que não tem conta atribuída (veja --mapa)";
    }
    return row.description;
}

// The accounts that differ, one line each, and how many.
void reportDifferences(const reconciliation::Summary &summary) {
    using namespace reconciliation;
    for (const SummaryRow &row : summary.rows) {
        if (!row.differs()) continue;
        std::cerr << "conferencia exportar: diferença " << differenceSubject(row) << ": financeiro "
                  << formatCents(row.financeTotal) << ", contábil " << formatCents(row.ledgerBalance) << ", diferença "
                  << formatCents(row.difference) << '\n';
    }
    if (summary.anyDifference())
        std::cerr << "conferencia exportar: " << summary.differingRows
                  << (summary.differingRows == 1 ? " linha difere" : " linhas diferem") << " do balancete\n";
    const size_t outside = summary.outside.size();
    if (outside > 0)
        std::cerr << "conferencia exportar: " << outside
                  << (outside == 1 ? " conta do balancete fica" : " contas do balancete ficam")
                  << " fora da conferência: nenhuma lista as alcança (planilha \"Fora da Conferência\")\n";
}

// Refunds of Devolução Compras counted on the title lists instead.
void reportRefunds(const reconciliation::Summary &summary) {
    if (summary.refundsOnTitleLists == 0) return;
    std::cerr << "conferencia exportar: " << summary.refundsOnTitleLists
              << (summary.refundsOnTitleLists == 1 ? " ressarcimento" : " ressarcimentos")
              << " de Devolução Compras (" << reconciliation::formatCents(summary.refundsOnTitleListsValue)
              << ") " << (summary.refundsOnTitleLists == 1 ? "contado" : "contados")
              << " em Títulos a Receber, na conta do título\n";
}

std::string countText(std::size_t count, const char *one, const char *many) {
    return grid::formatInteger(static_cast<int64_t>(count), true, {}) + ' ' + (count == 1 ? one : many);
}

// Seconds with one decimal and a decimal comma: "0,8 s".
std::string secondsText(std::chrono::steady_clock::duration elapsed) {
    std::string result = text::formatFixed(std::chrono::duration<double>(elapsed).count(), 1) + " s";
    for (char &c : result)
        if (c == '.') c = ',';
    return result;
}

// What went into the workbook, a line per table (with the sheets it was
// split over when longer than the format's sheet), then the totals and the
// time.
void reportSheets(const std::vector<consultation::WrittenSheet> &sheets, std::chrono::steady_clock::duration elapsed) {
    std::size_t rows = 0;
    std::size_t fileSheets = 0;
    for (const consultation::WrittenSheet &sheet : sheets) {
        std::cerr << "conferencia exportar: planilha \"" << sheet.name << "\": " << countText(sheet.rows, "linha", "linhas");
        if (sheet.fileSheets.size() > 1) {
            std::cerr << ", dividida em " << sheet.fileSheets.size() << " planilhas (";
            for (std::size_t i = 0; i < sheet.fileSheets.size(); ++i)
                std::cerr << (i ? ", \"" : "\"") << sheet.fileSheets[i] << '"';
            std::cerr << ')';
        }
        std::cerr << '\n';
        rows += sheet.rows;
        fileSheets += std::max<std::size_t>(1, sheet.fileSheets.size());
    }
    std::cerr << "conferencia exportar: " << countText(fileSheets, "planilha", "planilhas") << " com "
              << countText(rows, "linha", "linhas") << " em " << secondsText(elapsed) << '\n';
}

int runExportar(const std::vector<std::string> &args) {
    const Arguments a(args, {"database", "odbc", "empresa", "de", "ate", "base", "saida", "balancete", "mapa"}, {});
    consultation::SearchInputs inputs;
    const auto empresa = a.integer("empresa", 1, kMaxCode);
    if (!empresa) throw UsageError("falta --empresa N");
    inputs.codigoEmpresa = static_cast<double>(*empresa);
    inputs.dataInicial = requiredDate(a, "de");
    inputs.dataFinal = requiredDate(a, "ate");
    inputs.dataBase = requiredDate(a, "base");
    const std::string target = a.required("saida");
    refuseFolderAsTarget(target);
    bool isXls = false;
    bool isPdf = false;
#ifdef CONFERENCIA_PDF_EXPORT
    isPdf = consultation::pdfExtension(target);
#endif
    if (!isPdf && !consultation::spreadsheetExtension(target, isXls))
        throw UsageError("--saida " + target + ": o arquivo deve terminar em .xlsx, .xls ou .pdf");
    if (inputs.dataFinal < inputs.dataInicial) throw UsageError("Data Inicial não pode ser posterior a Data Final !");
    const bool replacing = checkTarget(target);
    const auto balancete = a.value("balancete");
    const auto mapa = a.value("mapa");
    if (mapa && !balancete) throw UsageError("--mapa só vale com --balancete ARQUIVO");
    std::optional<Reconciliation> reconciliation;
    if (balancete) {
        reconciliation = readReconciliation(*balancete, mapa, *empresa);
        warnOfAnotherDay(*balancete, inputs.dataBase);
    }

    const auto started = std::chrono::steady_clock::now();
    OwnLogin login(requiredLoginTarget(a), *empresa);
    requireCompany(*empresa);
    const auto progress = [](const std::string &text) { std::cerr << "conferencia exportar: " << text << std::endl; };
    // Closing scripts run the export again on the same name: the workbook
    // is replaced, and said so. The last line stays where it was written.
    const auto written = [&](const std::vector<consultation::WrittenSheet> &sheets) {
        reportSheets(sheets, std::chrono::steady_clock::now() - started);
        if (replacing) std::cerr << "conferencia exportar: substituída: " << pathForMessage(target) << '\n';
        std::cerr << "conferencia exportar: " << (isPdf ? "PDF gravado em " : "Planilha gravada em ")
                  << pathForMessage(target) << '\n';
    };
#ifdef CONFERENCIA_PDF_EXPORT
    // The lists printed as working papers; no window, only Qt's painting.
    std::optional<consultation::PrintingApplication> printing;
    std::unique_ptr<consultation::PdfTableSink> pdf;
    if (isPdf) {
        printing.emplace();
        try {
            pdf = std::make_unique<consultation::PdfTableSink>(target, inputs,
                                                               data::NomeEmpresa(static_cast<double>(*empresa)));
        } catch (const spreadsheet::SpreadsheetError &e) {
            throw std::runtime_error("não foi possível gravar o PDF " + pathForMessage(e.target().string()) + ": " +
                                     e.reason());
        }
    }
#endif
    const auto withSummary = [&] {
        reconciliation::SummaryOrigin origin;
        origin.companyCode = *empresa;
        origin.companyName = data::NomeEmpresa(static_cast<double>(*empresa));
        origin.trialBalanceFile = *balancete;
#ifdef CONFERENCIA_PDF_EXPORT
        if (pdf)
            return consultation::exportConsultationWithSummary(inputs, *pdf, reconciliation->trialBalance,
                                                               reconciliation->assignments, progress, origin);
#endif
        return consultation::exportConsultationWithSummary(inputs, target, reconciliation->trialBalance,
                                                           reconciliation->assignments, progress, origin);
    };
    std::vector<consultation::WrittenSheet> sheets;
    try {
        if (reconciliation) {
            const auto exported = withSummary();
            // The period comes first: it may explain every difference after it.
            const std::string warning = reconciliation::earlierItemsWarning(exported.earlierItems, inputs.dataInicial);
            if (!warning.empty()) std::cerr << "conferencia exportar: " << warning << '\n';
            reportRefunds(exported.summary);
            reportDifferences(exported.summary);
            written(exported.sheets);
            return exported.summary.anyDifference() || exported.earlierItems.any() ? kDifferenceExitCode : 0;
        }
#ifdef CONFERENCIA_PDF_EXPORT
        if (pdf)
            sheets = consultation::exportConsultation(inputs, *pdf, progress);
        else
#endif
            sheets = consultation::exportConsultation(inputs, target, progress);
    } catch (const spreadsheet::SpreadsheetError &e) {
        throw std::runtime_error(std::string(isPdf ? "não foi possível gravar o PDF " : "não foi possível gravar a planilha ") + pathForMessage(e.target().string()) + ": " +
                                 e.reason());
    }
    written(sheets);
    return 0;
}

const CommandRegistration registration(
    {"exportar",
     "  exportar (--database ARQUIVO | --odbc CONEXÃO) --empresa N --de AAAA-MM-DD --ate AAAA-MM-DD\n"
     "           --base AAAA-MM-DD --saida ARQUIVO.xlsx|ARQUIVO.xls|ARQUIVO.pdf [--balancete ARQUIVO [--mapa ARQUIVO]]\n"
     "      executa as sete consultas da conferência financeira e grava uma planilha por aba;\n"
     "      com ARQUIVO.pdf, imprime cada lista a partir de uma página nova (A4 paisagem, empresa,\n"
     "           período, data base e \"Página N de M\" em cada página, os totais no fim da lista);\n"
     "      a empresa deve existir e a pasta de --saida, aceitar arquivos novos; uma planilha com o\n"
     "      mesmo nome é substituída (e isso é dito); no fim diz as linhas de cada planilha e o tempo,\n"
     "      e a última linha, onde a planilha foi gravada (tudo na saída de erros)\n"
     "      --database ARQUIVO: o banco de dados embutido (um banco criado por demo-db)\n"
     "      --odbc CONEXÃO: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\" ou \"Driver=...;...\")\n"
     "      --empresa N: o código da empresa consultada (--company: o mesmo que --empresa)\n"
     "      --de, --ate AAAA-MM-DD: o período consultado, a Data Inicial e a Data Final da janela\n"
     "      --base AAAA-MM-DD: a data base, em que se olha o que está aberto\n"
     "      --saida ARQUIVO: a planilha a gravar, .xlsx (Excel 2007 em diante) ou .xls (Excel 97-2003),\n"
     "           ou o PDF a gravar, .pdf\n"
     "           (--out: o mesmo que --saida)\n"
     "      --balancete ARQUIVO (.csv, .xlsx ou .xls): acrescenta a planilha \"Resumo por Conta\", os\n"
     "           valores abertos das sete listas somados por conta contábil diante do saldo do balancete,\n"
     "           e as planilhas \"Vencimentos por Lista\" e \"Vencimentos por Conta\" (o valor aberto por\n"
     "           dias de atraso na data base), \"Totais por Natureza\" (devedoras e credoras à parte),\n"
     "           \"Fora da Conferência\" (as contas do balancete que nenhuma lista alcança, como bancos e\n"
     "           receitas: não são diferença) e \"Origem do Resumo\" (empresa, período, data base, balancete\n"
     "           e o aviso do período); linhas ilegíveis do balancete são listadas com o número da\n"
     "           linha; itens abertos na data base emitidos antes de --de são avisados primeiro, com a data\n"
     "           que os inclui (\"Use um período a partir de DD/MM/AAAA\"); sai com código 3 quando há esses\n"
     "           itens ou quando alguma conta difere em 0,01 ou mais (a planilha é gravada assim mesmo)\n"
     "      --mapa ARQUIVO: as contas das listas 3, 5, 6 e 7 e as colunas do balancete, uma por linha:\n"
     "           \"3;2.1.1.05\" (lista;conta) e \"colunas;cabecalho=1;conta=A;descricao=B;saldo=C\"\n"
     "           (ou debito=D;credito=E, ou saldo=C;natureza=D); sem --mapa valem as escolhas que a janela\n"
     "           guardou para a empresa, as colunas enquanto o cabeçalho do balancete ainda as nomeia; um\n"
     "           cabeçalho diferente (ou nenhuma coluna guardada) faz valer as colunas que ele indica\n"
     "           (Conta, Descrição, Saldo ou Débito e Crédito, D/C), ditas na saída de erros; sem cabeçalho\n"
     "           reconhecível, as guardadas ou \"cabecalho=1;conta=A;descricao=B;saldo=C\"\n",
     runExportar});

}  // namespace
}  // namespace conferencia::cli
