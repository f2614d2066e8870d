// conferencia exportar --database FILE --empresa N --de D --ate D --base D --saida FILE.xlsx|FILE.xls

#include <iostream>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/own_login.h"
#include "consultation/batch_export.h"
#include "platform/db/date_time.h"

namespace conferencia::cli {
namespace {

db::DateTime requiredDate(const Arguments &a, const std::string &name) {
    const std::string text = a.required(name);
    const auto date = text.size() == 10 ? db::parseIso(text) : std::nullopt;
    if (!date) throw UsageError("--" + name + " espera uma data aaaa-mm-dd, recebeu \"" + text + "\"");
    return *date;
}

int runExportar(const std::vector<std::string> &args) {
    const Arguments a(args, {"database", "empresa", "de", "ate", "base", "saida"}, {});
    consultation::SearchInputs inputs;
    const auto empresa = a.integer("empresa");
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

    OwnLogin login(a.required("database"), *empresa);
    consultation::exportConsultation(inputs, target, [](const std::string &text) { std::cerr << text << std::endl; });
    return 0;
}

const CommandRegistration registration(
    {"exportar",
     "  exportar --database ARQUIVO --empresa N --de AAAA-MM-DD --ate AAAA-MM-DD --base AAAA-MM-DD\n"
     "           --saida ARQUIVO.xlsx|ARQUIVO.xls\n"
     "      executa as sete consultas da conferência financeira e grava uma planilha por aba\n",
     runExportar});

}  // namespace
}  // namespace conferencia::cli
