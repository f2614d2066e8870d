// conferencia pesquisa --dialogo 1|2|5|5r (--database FILE | --odbc CONNECTION) --sql STATEMENT [options]
//
// Shows one of the lookup dialogs on a database, logged in by itself, and
// prints what its Open returned, so that users and support can try them.

#include <QApplication>

#include <iostream>
#include <memory>

#include "cli/arguments.h"
#include "cli/command_registry.h"
#include "cli/display_check.h"
#include "cli/own_login.h"
#include "lookup/dialogs/row_values.h"
#include "lookup/dialogs/tf_pesquisa_global.h"
#include "lookup/dialogs/tf_pesquisa_global2.h"
#include "lookup/dialogs/tf_pesquisa_global5.h"
#include "lookup/dialogs/tf_pesquisa_global5_report.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace conferencia::cli {
namespace {

// The range is checked on the wide integer before the cast narrows it; the fallback is used only
// when the option is absent and does not pass through that check.
int intOption(const Arguments &a, const std::string &name, int fallback) {
    return static_cast<int>(a.integer(name, 0, kMaxInt).value_or(fallback));
}

// An absent --estilo means "pesquisa". Only runWordSearch2 and runWordSearch5 call this, so the
// option has no effect on dialogs 1 and 5r.
lookup::pgStyle styleOption(const Arguments &a) {
    const std::string style = a.value("estilo").value_or("pesquisa");
    if (style == "pesquisa") return lookup::pgStyle::pgWordSearch;
    if (style == "simples") return lookup::pgStyle::pgSingle;
    throw UsageError("--estilo espera pesquisa ou simples, recebeu \"" + style + "\"");
}

// Goes through the lookup module's valueText, as the Results lines of runClassic do, so a value
// looks the same in both places.
void printValue(const QVariant &value) { std::cout << lookup::valueText(value).toStdString() << '\n'; }

// This dialog takes its input through members, which must be set before Open, as Open has no
// arguments. The returned value comes first, then one line per entry of Results with its index
// from 0, a tab and the value.
int runClassic(const Arguments &a) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal>();
    dialog->Query.setSqlText(a.required("sql"));
    dialog->ResultField = intOption(a, "result-field", 1);
    dialog->WordSearch = a.flag("word-search");
    printValue(dialog->Open());
    for (size_t i = 0; i < dialog->Results.size(); ++i)
        std::cout << "Results[" << i << "]\t" << lookup::valueText(dialog->Results[i]).toStdString() << '\n';
    return 0;
}

// Here the statement and choices are arguments of Open. Without --default-operator this dialog
// gets 1, while runWordSearch5 passes 3.
int runWordSearch2(const Arguments &a) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal2>();
    printValue(dialog->Open(a.required("sql"), intOption(a, "result-field", 1), intOption(a, "default-field", 1),
                            intOption(a, "default-operator", 1), styleOption(a)));
    return 0;
}

// Adds the order field to what runWordSearch2 passes; without --order-field it is an empty string.
int runWordSearch5(const Arguments &a) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5>();
    printValue(dialog->Open(a.required("sql"), intOption(a, "result-field", 1), intOption(a, "default-field", 1),
                            intOption(a, "default-operator", 3), styleOption(a), a.value("order-field").value_or("")));
    return 0;
}

// Fills the parameter record before Open. The numbers are assigned only when given, so the
// defaults come from TParametrosPesquisa and not from fallbacks written here as for the other
// dialogs.
int runMultiSelect(const Arguments &a) {
    auto *dialog = ui::Form::create<lookup::TF_PesquisaGlobal5Report>();
    lookup::TParametrosPesquisa &p = dialog->parametrosPesquisa;
    p.Sql = a.required("sql");
    if (auto v = a.integer("result-field", 0, kMaxInt)) p.ResultField = static_cast<int>(*v);
    if (auto v = a.integer("default-field", 0, kMaxInt)) p.DefaultField = static_cast<int>(*v);
    if (auto v = a.integer("default-operator", 0, kMaxInt)) p.DefaultOperator = static_cast<int>(*v);
    p.nomeCampoAtivo = a.value("status-column").value_or("");
    p.utilizaMultiplasSelecao = a.flag("multi");
    const std::optional<QStringList> chosen = dialog->Open();
    // No list at all is different from an empty one: the first prints "nil", the second "0
    // valores". Both end with exit code 0, so a script has to read the output to tell them apart.
    if (!chosen) {
        std::cout << "nil\n";
        return 0;
    }
    std::cout << chosen->size() << (chosen->size() == 1 ? " valor" : " valores") << '\n';
    for (const QString &value : *chosen) std::cout << value.toStdString() << '\n';
    return 0;
}

int runPesquisa(const std::vector<std::string> &args) {
    const Arguments a(args,
                      {"dialogo", "database", "odbc", "empresa", "sql", "result-field", "default-field", "default-operator",
                       "estilo", "order-field", "status-column"},
                      {"word-search", "multi"});
    const std::string which = a.required("dialogo");
    if (which != "1" && which != "2" && which != "5" && which != "5r")
        throw UsageError("--dialogo espera 1, 2, 5 ou 5r, recebeu \"" + which + "\"");
    a.required("sql");
    // Numbers are checked before any window opens.
    for (const char *name : {"result-field", "default-field", "default-operator"}) a.integer(name, 0, kMaxInt);
    OwnLogin login(requiredLoginTarget(a), a.integer("empresa", 1, kMaxCode).value_or(1));
    requireDisplay();

    static int argc = 1;
    static char name[] = "conferencia";
    static char *argv[] = {name, nullptr};
    QApplication qt(argc, argv);
    ui::Application application;

    int code = 0;
    if (which == "1") code = runClassic(a);
    else if (which == "2") code = runWordSearch2(a);
    else if (which == "5") code = runWordSearch5(a);
    else code = runMultiSelect(a);
    std::cout.flush();
    return code;
}

const CommandRegistration registration(
    {"pesquisa",
     "  pesquisa --dialogo 1|2|5|5r (--database ARQUIVO | --odbc CONEXÃO) --sql INSTRUÇÃO [--empresa N]\n"
     "           [--result-field N] [--default-field N] [--default-operator N]\n"
     "           [--estilo pesquisa|simples] [--order-field COLUNA] [--word-search]\n"
     "           [--multi] [--status-column NOME]\n"
     "      mostra um diálogo de pesquisa e escreve o que ele devolveu (Null/nil ao cancelar);\n"
     "      precisa de uma tela (DISPLAY ou WAYLAND_DISPLAY)\n"
     "      --dialogo: 1 a pesquisa clássica, 2 e 5 as pesquisas por palavra, 5r a de seleção múltipla\n"
     "      --database ARQUIVO: o banco de dados embutido (um banco criado por demo-db)\n"
     "      --odbc CONEXÃO: conecta por uma cadeia de conexão ODBC (\"DSN=ERP;UID=usuario;PWD=senha\")\n"
     "      --sql INSTRUÇÃO: o SELECT que o diálogo mostra\n"
     "      --empresa N: a empresa da sessão (1 se omitida; --company: o mesmo que --empresa)\n"
     "      --result-field N: a coluna, contada de 1, cujo valor o diálogo devolve (1 se omitida)\n"
     "      --default-field N: a coluna em que a pesquisa começa (diálogos 2, 5 e 5r)\n"
     "      --default-operator N: o operador escolhido de início, contado de 1 na lista do diálogo\n"
     "      --estilo pesquisa|simples: com o painel de pesquisa (o padrão) ou só a lista (diálogos 2 e 5)\n"
     "      --order-field COLUNA: a coluna que ordena a lista (diálogo 5)\n"
     "      --word-search: oferece o painel de pesquisa; a instrução tem :WordSearch (diálogo 1)\n"
     "      --multi: seleção de várias linhas; a instrução começa pela coluna SEL (diálogo 5r)\n"
     "      --status-column NOME: a coluna de situação; as linhas inativas aparecem em vermelho\n"
     "           (diálogo 5r)\n",
     runPesquisa});

}  // namespace
}  // namespace conferencia::cli
