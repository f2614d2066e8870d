// conferencia exportar (--database FILE | --odbc CONNECTION) --empresa N --de D --ate D --base D --saida FILE.xlsx|FILE.xls

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/input_files.h"
#include "cli/own_login.h"
#include "consultation/batch_export.h"
#include "data/shared_connection.h"
#include "data/system_error_text.h"
#include "platform/db/date_time.h"
#include "platform/db/query.h"
#include "platform/spreadsheet/spreadsheet_error.h"

namespace conferencia::cli {
namespace {

db::DateTime requiredDate(const Arguments &a, const std::string &name) {
    const std::string text = a.required(name);
    const auto date = text.size() == 10 ? db::parseIso(text) : std::nullopt;
    if (!date) throw UsageError("--" + name + " espera uma data aaaa-mm-dd, recebeu \"" + text + "\"");
    return *date;
}

// The workbook's folder must exist and take new files before seven
// statements are run for nothing.
void checkTargetFolder(const std::string &target) {
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    if (folder.empty()) folder = ".";
    const std::string shown = pathForMessage(folder.string());
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        throw UsageError("a pasta de --saida " + shown + ": " + data::systemErrorText(errno));
    if (!S_ISDIR(st.st_mode)) throw UsageError("--saida: " + shown + " não é uma pasta");
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        throw UsageError("não é possível gravar na pasta " + shown + ": " + data::systemErrorText(errno));
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) return;
    if (S_ISDIR(existing.st_mode))
        throw UsageError("--saida " + pathForMessage(target) + " é uma pasta, não um arquivo");
    if ((existing.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0)
        throw UsageError("o arquivo " + pathForMessage(target) +
                         " é somente leitura e não foi substituído; grave a planilha com outro nome ou libere a "
                         "gravação do arquivo");
}

void requireCompany(long long company) {
    db::Query q(data::kSharedConnectionName);
    q.setSqlText("select count(*) from norva_fis.empresa where codigo_empresa = :empresa");
    q.bindFloat("empresa", static_cast<double>(company));
    q.open();
    if (q.field(0).asInteger() == 0)
        throw UsageError("a empresa " + std::to_string(company) + " não existe no banco de dados");
}

int runExportar(const std::vector<std::string> &args) {
    const Arguments a(args, {"database", "odbc", "empresa", "de", "ate", "base", "saida"}, {});
    consultation::SearchInputs inputs;
    const auto empresa = a.integer("empresa", 1, kMaxCode);
    if (!empresa) throw UsageError("falta --empresa N");
    inputs.codigoEmpresa = static_cast<double>(*empresa);
    inputs.dataInicial = requiredDate(a, "de");
    inputs.dataFinal = requiredDate(a, "ate");
    inputs.dataBase = requiredDate(a, "base");
    const std::string target = a.required("saida");
    bool isXls = false;
    if (!consultation::spreadsheetExtension(target, isXls))
        throw UsageError("--saida deve terminar em .xlsx ou .xls: Extensão de arquivo não suportada!");
    if (inputs.dataFinal < inputs.dataInicial) throw UsageError("Data Inicial não pode ser posterior a Data Final !");
    checkTargetFolder(target);

    OwnLogin login(requiredLoginTarget(a), *empresa);
    requireCompany(*empresa);
    try {
        consultation::exportConsultation(inputs, target, [](const std::string &text) {
            std::cerr << "conferencia exportar: " << text << std::endl;
        });
    } catch (const spreadsheet::SpreadsheetError &e) {
        throw std::runtime_error("não foi possível gravar a planilha " + pathForMessage(e.target().string()) + ": " +
                                 e.reason());
    }
    return 0;
}

const CommandRegistration registration(
    {"exportar",
     "  exportar (--database ARQUIVO | --odbc CONEXÃO) --empresa N --de AAAA-MM-DD --ate AAAA-MM-DD\n"
     "           --base AAAA-MM-DD --saida ARQUIVO.xlsx|ARQUIVO.xls\n"
     "      executa as sete consultas da conferência financeira e grava uma planilha por aba;\n"
     "      a empresa deve existir e a pasta de --saida, aceitar arquivos novos\n"
     "      --odbc: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\" ou \"Driver=...;...\")\n",
     runExportar});

}  // namespace
}  // namespace conferencia::cli
