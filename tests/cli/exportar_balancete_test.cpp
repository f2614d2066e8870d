// "conferencia demo-db" writes company 1's trial balance at each of the last
// twelve month-ends, from books of its own with a few planted faults listed
// in a manifest, and "conferencia exportar --balancete" finds exactly the
// faults of each month-end and its past, writes them as the eighth sheet
// and exits with code 3.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "demo_faults.h"
#include "run_command.h"
#include "platform/text/number_text.h"

using namespace conferencia::testing;

namespace {

// A demo database of its own, with its trial balances, manifest and map beside it.
struct Demo {
    std::string folder, database, config, mapa, faults, report;
    std::vector<std::pair<std::string, std::string>> balancetes;  // (month-end, file), oldest first
    // The latest month-end and its trial balance.
    const std::string &lastDay() const { return balancetes.back().first; }
    const std::string &balancete() const { return balancetes.back().second; }
};

const Demo &demo() {
    static const Demo d = [] {
        Demo d;
        d.folder = scratchFolder("balancete");
        d.database = d.folder + "/demo.db";
        d.config = d.folder + "/conferencia.ini";
        const CommandRun r = runConferencia({"demo-db", "--out", d.database, "--scale", "1000", "--seed", "7"},
                                            {"CONFERENCIA_CONFIG=" + d.config});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        d.mapa = d.folder + "/demo.mapa.txt";
        d.faults = d.folder + "/demo.falhas.csv";
        d.balancetes = demoTrialBalances(d.database);
        d.report = r.err;
        return d;
    }();
    return d;
}

// The period from before the demo's history up to `day`, base `day`.
std::vector<std::string> exportarAt(const std::string &day, const std::string &target, std::vector<std::string> more,
                                    const std::string &firstDay = "2000-01-01") {
    std::vector<std::string> words = {"exportar", "--database", demo().database, "--empresa", "1", "--de", firstDay,
                                      "--ate", day, "--base", day, "--saida", target};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

std::vector<std::string> exportar(const std::string &target, std::vector<std::string> more) {
    return exportarAt(demo().lastDay(), target, std::move(more));
}

// Commands that must see the demo's remembered choices go through here, since it hands over the
// settings file demo-db wrote.
CommandRun run(const std::vector<std::string> &words) { return runConferencia(words, {"CONFERENCIA_CONFIG=" + demo().config}); }

// "-1.234,56" as cents.
long long cents(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    std::replace(text.begin(), text.end(), ',', '.');
    return std::llround(conferencia::text::parseNumber(text).value() * 100);
}

// What the manifest says the summary shows at `day`, keyed as reportedDifferences keys it.
std::map<std::string, long long> plantedAt(const std::string &day) {
    std::map<std::string, long long> expected;
    for (const auto &[account, difference] : differencesAt(readDemoFaults(demo().faults), day))
        expected["conta " + account] = difference;
    return expected;
}

// The differences exportar reports, by account (or own line, named as demo-db names it).
std::map<std::string, long long> reportedDifferences(const std::string &err) {
    // Turns the lines on standard error into the same kind of map as deliberateDifferences, so
    // that a test can compare the two with a single equality.
    std::map<std::string, long long> reported;
    // One of the first three groups matches in each line: an account, a list's rows without an
    // account, or a list with no account assigned. Group 4 is the difference. The text in brackets
    // after an account stays outside the group, so the key is the account alone, and the closing
    // line break makes the amount end the line.
    const std::regex line(
        R"(conferencia exportar: diferença (?:na conta (\S+)(?: \([^)]*\))?|nas linhas de (.+?) sem conta contábil|)"
        R"(na lista (.+?), que não tem conta atribuída \(veja --mapa\)): financeiro -?[0-9.]+,[0-9]{2}, )"
        R"(contábil -?[0-9.]+,[0-9]{2}, diferença (-?[0-9.]+,[0-9]{2})\n)");
    for (std::sregex_iterator i(err.begin(), err.end(), line), e; i != e; ++i) {
        // Accounts get the "conta " prefix that deliberateDifferences uses. The other two prefixes
        // never occur there, so a difference on a list's own line makes the comparison fail
        // instead of passing unnoticed.
        const std::string key = (*i)[1].matched   ? "conta " + (*i)[1].str()
                                : (*i)[2].matched ? "Sem conta contábil: " + (*i)[2].str()
                                                  : "Sem conta atribuída: " + (*i)[3].str();
        // Assigned and not added up, because one line is expected for each key.
        reported[key] = cents((*i)[4]);
    }
    return reported;
}

TEST(ExportarBalancete, TheManifestHoldsOneFaultOfEachKindWithinTheTwelveMonths) {
    ASSERT_EQ(demo().balancetes.size(), 12u) << demo().report;
    const auto faults = readDemoFaults(demo().faults);
    std::set<std::string> kinds;
    for (const ManifestFault &f : faults) {
        kinds.insert(f.kind);
        EXPECT_GT(f.date, demo().balancetes.front().first) << f.account;
        EXPECT_LE(f.date, demo().lastDay()) << f.account;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"baixa_sem_lancamento", "centavo_arredondamento", "conta_errada",
                                            "lancamento_faltando", "sinal_invertido"}));
    // The misposted title takes from one account what it gives another.
    long long misposted = 0;
    for (const ManifestFault &f : faults)
        if (f.kind == "conta_errada") misposted += f.cents;
    EXPECT_EQ(misposted, 0);
    EXPECT_NE(demo().report.find("Falhas plantadas"), std::string::npos) << demo().report;
}

// At every month-end, over a period from before the demo's history, exactly
// the faults of that day and before differ, by the manifest's amounts; the
// oldest month-end comes before any fault and agrees.
TEST(ExportarBalancete, EachMonthEndShowsExactlyThePlantedFaultsUpToIt) {
    ASSERT_EQ(demo().balancetes.size(), 12u) << demo().report;
    EXPECT_TRUE(plantedAt(demo().balancetes.front().first).empty());
    for (const auto &[day, balancete] : demo().balancetes) {
        SCOPED_TRACE(day);
        const std::map<std::string, long long> expected = plantedAt(day);
        const CommandRun r = run(exportarAt(day, demo().folder + "/mes.xlsx", {"--balancete", balancete, "--mapa", demo().mapa}));
        EXPECT_EQ(r.exitCode, expected.empty() ? 0 : 3) << r.err;
        EXPECT_EQ(reportedDifferences(r.err), expected) << r.err;
        EXPECT_EQ(r.err.find("o nome do balancete"), std::string::npos) << "the file's day is the base date: " << r.err;
        if (!expected.empty()) {
            const std::string told = expected.size() == 1 ? "1 linha difere do balancete"
                                                          : std::to_string(expected.size()) + " linhas diferem do balancete";
            EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
        }
    }
}

// Another month's ledger differs everywhere: when the file's name gives its
// day and it is not the base date, exportar says so (and still compares).
TEST(ExportarBalancete, ATrialBalanceNamedForAnotherDayIsPointedOut) {
    const auto &[firstDay, firstFile] = demo().balancetes.front();
    const CommandRun r = run(exportar(demo().folder + "/outro.xlsx", {"--balancete", firstFile, "--mapa", demo().mapa}));
    const std::string named = firstDay.substr(8, 2) + "/" + firstDay.substr(5, 2) + "/" + firstDay.substr(0, 4);
    const std::string base = demo().lastDay().substr(8, 2) + "/" + demo().lastDay().substr(5, 2) + "/" +
                             demo().lastDay().substr(0, 4);
    EXPECT_NE(r.err.find("atenção: o nome do balancete " + firstFile + " indica " + named + ", e a data base é " + base),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Planilha gravada em"), std::string::npos) << r.err;
}

TEST(ExportarBalancete, BothFormatsAndTheRememberedMapShowTheSameFaults) {
    const std::map<std::string, long long> expected = plantedAt(demo().lastDay());
    ASSERT_FALSE(expected.empty());
    for (const char *ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        const std::string target = demo().folder + "/resumo." + ext;
        const CommandRun r = run(exportar(target, {"--balancete", demo().balancete(), "--mapa", demo().mapa}));
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_EQ(reportedDifferences(r.err), expected) << r.err;
        EXPECT_TRUE(std::filesystem::exists(target));
    }
    // Without --mapa the choices demo-db kept for company 1 serve.
    const CommandRun r = run(exportar(demo().folder + "/sem-mapa.xlsx", {"--balancete", demo().balancete()}));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(reportedDifferences(r.err), expected) << r.err;
}

// The demo's history is years long, with an aged tail: over five years the
// receivables' tab finds more items open at the base date than over one.
int rowsOfFirstTab(const std::string &err) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex(R"re(planilha "Títulos a Receber \(Faturamento\)": ([0-9]+) linhas)re"))) return -1;
    return std::stoi(m[1]);
}

TEST(ExportarBalancete, AFiveYearPeriodFindsMoreOpenItemsThanAYear) {
    std::map<int, int> rows;
    for (const int years : {1, 5}) {
        const CommandRun r = run({"exportar", "--database", demo().database, "--empresa", "1", "--de",
                                  localDate(-365 * years), "--ate", localDate(0), "--base", localDate(0), "--saida",
                                  demo().folder + "/anos.xlsx"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        rows[years] = rowsOfFirstTab(r.err);
    }
    EXPECT_GT(rows[1], 0);
    EXPECT_GT(rows[5], rows[1]);
}

// A period from the history's first day or from long before it finds the same: the books are the same.
TEST(ExportarBalancete, PeriodsFromBeforeTheHistoryShowTheSameFaults) {
    const std::map<std::string, long long> expected = plantedAt(demo().lastDay());
    for (const char *firstDay : {"1990-01-01", "2015-06-30"}) {
        SCOPED_TRACE(firstDay);
        const CommandRun r = run(exportarAt(demo().lastDay(), demo().folder + "/periodo.xlsx",
                                            {"--balancete", demo().balancete(), "--mapa", demo().mapa}, firstDay));
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_EQ(reportedDifferences(r.err), expected) << r.err;
    }
}

// Through the SQLite ODBC driver, with the server extension loaded into its
// connection, the same lines differ and the eighth sheet is the same, cell
// for cell, as through the embedded database.
TEST(ExportarBalancete, ThroughOdbcTheSameDifferencesAndTheSameSheet) {
    const std::string connection = std::string("Driver=") + CONFERENCIA_SQLITE_ODBC_DRIVER + ";Database=" +
                                   demo().database + ";LoadExt=" + CONFERENCIA_SERVER_EXTENSION;
    const std::string embedded = demo().folder + "/resumo-embutido.xlsx", odbc = demo().folder + "/resumo-odbc.xlsx";
    const CommandRun viaFile = run(exportar(embedded, {"--balancete", demo().balancete(), "--mapa", demo().mapa}));
    ASSERT_EQ(viaFile.exitCode, 3) << viaFile.err;
    std::vector<std::string> words = exportar(odbc, {"--balancete", demo().balancete(), "--mapa", demo().mapa});
    const auto database = std::find(words.begin(), words.end(), "--database");
    ASSERT_NE(database, words.end());
    *database = "--odbc";
    *(database + 1) = connection;
    const CommandRun viaOdbc = run(words);
    EXPECT_EQ(viaOdbc.exitCode, 3) << viaOdbc.err;
    EXPECT_EQ(reportedDifferences(viaOdbc.err), plantedAt(demo().lastDay())) << viaOdbc.err;

    // The summary sheet as text; numbers to 15 digits, as the ODBC driver hands doubles over.
    const std::string script = demo().folder + "/resumo.py";
    std::ofstream(script) << R"(import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[7]
for row in ws.iter_rows(values_only=True):
    print(' | '.join('%.15g' % v if isinstance(v, float) else repr(v) for v in row))
)";
    auto sheet = [&](const std::string &file) {
        const std::string out = file + ".txt";
        EXPECT_EQ(std::system(("/usr/bin/python3 " + script + " " + file + " >" + out + " 2>&1").c_str()), 0)
            << fileContent(out);
        return fileContent(out);
    };
    const std::string expected = sheet(embedded);
    EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 5) << expected;
    EXPECT_EQ(sheet(odbc), expected);
}

// The eighth sheet read back: its columns in the window's order, its list columns add up to the seven sheets'
// own totals to the cent, and every row's difference is finance minus ledger.
TEST(ExportarBalancete, TheEighthSheetAddsUpToTheSevenTabs) {
    const std::string target = demo().folder + "/conferencia.xlsx";
    ASSERT_EQ(run(exportar(target, {"--balancete", demo().balancete(), "--mapa", demo().mapa})).exitCode, 3);
    const std::string script = demo().folder + "/check.py";
    std::ofstream(script) << R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
names = [ws.title for ws in wb.worksheets]
print(len(names), names[7])
value_columns = ['Valor Aberto', 'Valor Aberto', 'Saldo', 'Valor Rateio', 'Ressarcimento Aberto', 'Saldo', 'Saldo']
summary = list(wb.worksheets[7].iter_rows(values_only=True))
header, body, footer = summary[0], summary[1:-1], summary[-1]
print('colunas', '|'.join(header[:7]))
for k in range(7):
    rows = list(wb.worksheets[k].iter_rows(values_only=True))
    col = rows[0].index(value_columns[k])
    tab = sum(round((r[col] or 0) * 100) for r in rows[1:-1] if isinstance(r[col], (int, float)))
    listed = sum(round((r[6 + k] or 0) * 100) for r in body)
    if k == 4:  # the refunds counted on the title lists leave it
        print('lista', k + 1, listed == round(footer[6 + k] * 100), 'fora', tab - listed)
    else:
        print('lista', k + 1, tab == listed == round(footer[6 + k] * 100), tab)
print('vencimentos', names[8], '|', names[9])
# Each list's aging adds up to its open value, which is the summary's list column.
aging = list(wb.worksheets[8].iter_rows(values_only=True))
ok = len(aging) == 8 and all(
    sum(round((v or 0) * 100) for v in row[3:10]) == round(row[2] * 100) == round(footer[6 + k] * 100)
    for k, row in enumerate(aging[1:]))
print('faixas', aging[0][3:10], ok)
total, ledger, diff = (header.index(c) for c in ('Total Financeiro', 'Saldo Contábil', 'Diferença'))
bad = [r[0] for r in body if round(r[total] * 100) - round(r[ledger] * 100) != round(r[diff] * 100)]
print('diferencas', sum(1 for r in body if abs(round(r[diff] * 100)) >= 1), 'erradas', bad)
)";
    const std::string out = demo().folder + "/check.out";
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + target + " >" + out + " 2>&1").c_str()), 0)
        << fileContent(out);
    const std::string text = fileContent(out);
    EXPECT_NE(text.find("13 Resumo por Conta"), std::string::npos) << text;
    EXPECT_NE(text.find("vencimentos Vencimentos por Lista | Vencimentos por Conta"), std::string::npos) << text;
    EXPECT_NE(text.find("faixas ('A vencer', '1–30', '31–60', '61–90', '91–180', '181–365', 'Mais de 365') True"),
              std::string::npos)
        << text;
    // The window's order: the totals and the difference before the lists.
    EXPECT_NE(text.find("colunas Conta Contábil|Descrição|Natureza|Total Financeiro|Saldo Contábil|Diferença|"
                        "Receber Faturamento"),
              std::string::npos)
        << text;
    for (int k = 1; k <= 7; ++k) EXPECT_NE(text.find("lista " + std::to_string(k) + " True"), std::string::npos) << text;
    // What list 5 leaves out is what standard error says went to Títulos a Receber (nothing when none did).
    const CommandRun told = run(exportar(target, {"--balancete", demo().balancete(), "--mapa", demo().mapa}));
    const size_t refunds = told.err.find("de Devolução Compras (");
    std::string cents = "0";
    if (refunds != std::string::npos) {
        cents.clear();
        for (size_t i = refunds + std::string("de Devolução Compras (").size(); i < told.err.size() && told.err[i] != ')'; ++i)
            if (told.err[i] >= '0' && told.err[i] <= '9') cents += told.err[i];
    }
    EXPECT_NE(text.find("lista 5 True fora " + cents + "\n"), std::string::npos) << text << told.err;
    EXPECT_NE(text.find("diferencas " + std::to_string(plantedAt(demo().lastDay()).size()) + " erradas []"),
              std::string::npos)
        << text;
}

TEST(ExportarBalancete, AnAgreeingTrialBalanceExitsZero) {
    // In 2001 company 1 has nothing open, so a ledger of zeros agrees.
    const std::string balancete = demo().folder + "/zerado.csv";
    // The file lists a single account at zero. With nothing open on the finance side either, zero
    // minus zero leaves no line to report.
    std::ofstream(balancete) << "Conta;Descrição;Saldo\n1.1.2.01.0001;Clientes Nacionais;0,00\n";
    // The words are written out because exportar() takes its dates from today, while this test
    // needs a fixed month in which the demo has no open titles.
    std::vector<std::string> words = {"exportar", "--database", demo().database, "--empresa", "1", "--de", "2001-01-01",
                                      "--ate", "2001-01-31", "--base", "2001-01-31", "--saida", demo().folder + "/zero.xlsx",
                                      "--balancete", balancete, "--mapa", demo().mapa};
    const CommandRun r = run(words);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // This fragment is part of every form of difference line that reportedDifferences reads, so
    // its absence shows that none was printed.
    EXPECT_EQ(r.err.find(": financeiro "), std::string::npos) << r.err;
}

// A list without an assigned account is its own line, named as the list it
// is. On the default period up to today lists 3, 6 and 7 have something
// open (list 5's refunds are settled within their month: early in a month
// it may have none).
TEST(ExportarBalancete, AListWithoutAnAccountIsNamedInPlainWords) {
    const std::string folder = demo().folder;
    std::ofstream(folder + "/so-colunas.txt") << "colunas;cabecalho=1;conta=A;descricao=B;saldo=C\n";
    const CommandRun r = run(exportarAt(localDate(0), folder + "/sem-contas-listas.xlsx",
                                        {"--balancete", demo().balancete(), "--mapa", folder + "/so-colunas.txt"},
                                        localDate(-30)));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::map<std::string, long long> reported = reportedDifferences(r.err);
    for (const char *list : {"Devolução  Vendas", "Adiantamento Clientes", "Créditos Indefinidos"})
        EXPECT_TRUE(reported.count(std::string("Sem conta atribuída: ") + list)) << list << "\n" << r.err;
    // The demo refunds every purchase return by a title of Títulos a Receber, counted there.
    EXPECT_FALSE(reported.count("Sem conta atribuída: Devolução Compras")) << r.err;
    EXPECT_EQ(r.err.find("Sem conta"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("diferença em "), std::string::npos) << r.err;
}

TEST(ExportarBalancete, BadInputsAreRefusedBeforeAnythingRuns) {
    const std::string folder = demo().folder;
    std::ofstream(folder + "/mapa-ruim.txt") << "lista;conta\n1;1.1.2\n3;\ncolunas;conta=A\n";
    std::ofstream(folder + "/sem-contas.csv") << "Conta;Descrição;Saldo\nTotal;;1,00\n";
    std::ofstream(folder + "/coluna-f.txt") << "colunas;cabecalho=1;conta=A;descricao=B;saldo=F\n";
    std::ofstream(folder + "/colunas-ef.txt") << "colunas;cabecalho=1;conta=A;descricao=B;debito=E;credito=F\n";
    struct Case {
        const char *name;
        std::vector<std::string> more;
        std::vector<std::string> err;
        const char *absent = nullptr;  // said of no line
    } cases[] = {
        {"map without trial balance", {"--mapa", demo().mapa}, {"--mapa só vale com --balancete"}},
        {"bad map", {"--balancete", demo().balancete(), "--mapa", folder + "/mapa-ruim.txt"},
         {"tem erros", "linha 2: a lista 1", "linha 3: falta a conta da lista 3", "linha 4: colunas: "}},
        {"missing trial balance", {"--balancete", folder + "/falta.csv"}, {"o balancete"}},
        {"trial balance of another kind", {"--balancete", demo().database}, {"não é CSV, XLSX nem XLS"}},
        {"no readable account", {"--balancete", folder + "/sem-contas.csv"},
         {"linha 2: conta ilegível \"Total\"", "não tem nenhuma conta legível"}},
        {"a column the file does not have", {"--balancete", demo().balancete(), "--mapa", folder + "/coluna-f.txt"},
         {"não tem a coluna F (saldo); as colunas do arquivo são A \"Conta\", B \"Descrição\", C \"Saldo\"\n"},
         "saldo vazio"},
        {"columns the file does not have", {"--balancete", demo().balancete(), "--mapa", folder + "/colunas-ef.txt"},
         {"não tem as colunas E (débito) e F (crédito); as colunas do arquivo são A \"Conta\""},
         "vazio"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun r = run(exportar(folder + "/nada.xlsx", c.more));
        EXPECT_EQ(r.exitCode, 1) << r.err;
        for (const std::string &part : c.err) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Aguarde carregando"), std::string::npos) << r.err;
        if (c.absent) {
            EXPECT_EQ(r.err.find(c.absent), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/nada.xlsx"));
}

TEST(ExportarBalancete, UnreadableLinesAreListedAndTheRestCompared) {
    const std::string balancete = demo().folder + "/com-erros.csv";
    std::ofstream(balancete) << "Conta;Descrição;Saldo\n1.1.2.01.0001;Clientes;0,00\n;Sem conta;1,00\n1.1.2.02.0001;X;abc\n";
    std::vector<std::string> words = {"exportar", "--database", demo().database, "--empresa", "1", "--de", "2001-01-01",
                                      "--ate", "2001-01-31", "--base", "2001-01-31", "--saida", demo().folder + "/erros.xlsx",
                                      "--balancete", balancete, "--mapa", demo().mapa};
    const CommandRun r = run(words);
    // Unreadable lines are told but do not count as differences, so the code stays 0.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("com-erros.csv, linha 3: sem conta (coluna A)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("com-erros.csv, linha 4: saldo ilegível \"abc\" (coluna C)"), std::string::npos) << r.err;
}

}  // namespace

namespace {

TEST(ExportarBalancete, WithoutAColumnChoiceTheHeaderDecides) {
    const std::string folder = demo().folder;
    // This map assigns an account to list 3 and says nothing of columns, which leaves that choice
    // to the header.
    std::ofstream(folder + "/so-contas.txt") << "3;2.1.1.05.0001\n";
    std::ofstream(folder + "/debito-credito.csv") << "Balancete\nClassificação;Nome;Débito;Crédito\n1.1.2.01.0001;Clientes;10,00;10,00\n";
    std::vector<std::string> words = {"exportar", "--database", demo().database, "--empresa", "1", "--de", "2001-01-01",
                                      "--ate", "2001-01-31", "--base", "2001-01-31", "--saida", folder + "/cabecalho.xlsx",
                                      "--balancete", folder + "/debito-credito.csv", "--mapa", folder + "/so-contas.txt"};
    const CommandRun r = run(words);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("colunas do balancete pelo cabeçalho do arquivo: cabecalho=2;conta=A;descricao=B;debito=C;credito=D"),
              std::string::npos)
        << r.err;
}

// demo-db remembers a layout for company 1; a file laid out otherwise is read
// by its own header, and the command says which columns it took and why.
TEST(ExportarBalancete, AHeaderThatSaysOtherwiseWinsOverTheRememberedColumns) {
    const std::string folder = demo().folder;
    std::ofstream(folder + "/outro-leiaute.csv")
        << "Balancete\n\nClassificação;Nome;Saldo Anterior;Débito;Crédito;Saldo Atual\n1.1.2.01.0001;Clientes;0,00;0,00;0,00;5,00\n";
    std::vector<std::string> words = {"exportar", "--database", demo().database, "--empresa", "1", "--de", "2001-01-01",
                                      "--ate", "2001-01-31", "--base", "2001-01-31", "--saida", folder + "/leiaute.xlsx",
                                      "--balancete", folder + "/outro-leiaute.csv"};
    const CommandRun r = run(words);
    EXPECT_NE(r.err.find("colunas do balancete pelo cabeçalho do arquivo: cabecalho=3;conta=A;descricao=B;saldo=F"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("saldo vazio"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("saldo=F (o cabeçalho não corresponde às lembradas para a empresa 1, "
                         "cabecalho=1;conta=A;descricao=B;saldo=C)\n"),
              std::string::npos)
        << r.err;
}

// The remembered choice serves while the header still names its columns, even where the
// guess would take another one (the opening balance in C rather than the final one in D);
// the account is Devolução Vendas', which demo-db assigned, so it is compared.
TEST(ExportarBalancete, TheRememberedColumnsServeWhileTheHeaderNamesThem) {
    const std::string folder = demo().folder;
    std::ofstream(folder + "/mesmo-leiaute.csv")
        << "Conta;Descrição;Saldo Anterior;Saldo Atual\n2.1.1.05.0001;Devoluções;-5,00;-7,00\n";
    std::vector<std::string> words = {"exportar", "--database", demo().database, "--empresa", "1", "--de", "2001-01-01",
                                      "--ate", "2001-01-31", "--base", "2001-01-31", "--saida", folder + "/mesmo.xlsx",
                                      "--balancete", folder + "/mesmo-leiaute.csv"};
    const CommandRun r = run(words);
    EXPECT_NE(r.err.find("colunas do balancete lembradas para a empresa 1: cabecalho=1;conta=A;descricao=B;saldo=C\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("contábil 5,00"), std::string::npos) << r.err;
}

}  // namespace

namespace {

// `iso` (yyyy-mm-dd) moved by `days`.
std::string isoPlusDays(const std::string &iso, int days) {
    using namespace std::chrono;
    const year_month_day from{year{std::stoi(iso.substr(0, 4))}, month{static_cast<unsigned>(std::stoi(iso.substr(5, 2)))},
                              day{static_cast<unsigned>(std::stoi(iso.substr(8, 2)))}};
    const year_month_day to{sys_days{from} + std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(to.year()), static_cast<unsigned>(to.month()),
                  static_cast<unsigned>(to.day()));
    return text;
}

std::string brazilianDate(const std::string &iso) { return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4); }

// Ten days up to a month-end leave out the demo's aged tail: the warning comes
// first, names the day that takes everything in, and the export exits 3; from
// that day on it says nothing, and the month-end's planted faults remain.
TEST(ExportarBalancete, ItemsIssuedBeforeThePeriodAreToldFirstWithTheDayThatTakesThemIn) {
    const std::string day = demo().lastDay();
    const std::string start = isoPlusDays(day, -10);
    const std::vector<std::string> check = {"--balancete", demo().balancete(), "--mapa", demo().mapa};
    const CommandRun shortPeriod = run(exportarAt(day, demo().folder + "/curto.xlsx", check, start));
    EXPECT_EQ(shortPeriod.exitCode, 3) << shortPeriod.err;
    const size_t warning = shortPeriod.err.find("conferencia exportar: Atenção: ");
    ASSERT_NE(warning, std::string::npos) << shortPeriod.err;
    EXPECT_LT(warning, shortPeriod.err.find("conferencia exportar: diferença ")) << shortPeriod.err;
    EXPECT_NE(shortPeriod.err.find("foram emitidos antes de " + brazilianDate(start) + ", o início do período"),
              std::string::npos)
        << shortPeriod.err;
    const std::regex told(R"(Use um período a partir de (\d\d)/(\d\d)/(\d{4})\.\n)");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(shortPeriod.err, found, told)) << shortPeriod.err;
    const std::string first = found[3].str() + "-" + found[2].str() + "-" + found[1].str();
    // The demo's tail reaches back more than a year before the month-end.
    EXPECT_LT(first, isoPlusDays(day, -365));

    const CommandRun fromThatDay = run(exportarAt(day, demo().folder + "/desde.xlsx", check, first));
    EXPECT_EQ(fromThatDay.err.find("Atenção"), std::string::npos) << fromThatDay.err;
    EXPECT_EQ(reportedDifferences(fromThatDay.err), plantedAt(day)) << fromThatDay.err;
}

}  // namespace

namespace {

// A month-end file's lines as (account, debit-positive cents), read as an
// accountant reads it: "1.234,56 D" or "C".
std::vector<std::pair<std::string, long long>> fileBalances(const std::string &file) {
    std::vector<std::pair<std::string, long long>> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    std::getline(in, line);
    const std::regex fields(R"re(([0-9.]+);(?:"(?:[^"]|"")*"|[^;]*);([0-9.]+,[0-9]{2}) ([DC]))re");
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, fields)) {
            ADD_FAILURE() << file << ": " << line;
            continue;
        }
        lines.emplace_back(m[1], (m[3] == "D" ? 1 : -1) * cents(m[2]));
    }
    return lines;
}

// Each month-end's trial balance holds the whole of the demo's books, banks
// and revenue too, so its debits equal its credits (group lines, whose code
// begins another's, are totals and left out); the summary keeps the accounts
// no list reaches apart, and at each month-end only the planted faults differ
// (EachMonthEndShowsExactlyThePlantedFaultsUpToIt).
TEST(ExportarBalancete, EachMonthEndFileBalancesAndWhatNoListReachesIsApart) {
    ASSERT_EQ(demo().balancetes.size(), 12u) << demo().report;
    for (const auto &[day, balancete] : demo().balancetes) {
        SCOPED_TRACE(day);
        const auto lines = fileBalances(balancete);
        long long debits = 0, credits = 0;
        std::set<std::string> accounts;
        for (const auto &[account, balance] : lines) {
            const bool group = std::any_of(lines.begin(), lines.end(), [&account](const auto &other) {
                return other.first.size() > account.size() && other.first.compare(0, account.size() + 1, account + ".") == 0;
            });
            if (group) continue;
            accounts.insert(account);
            (balance > 0 ? debits : credits) += balance > 0 ? balance : -balance;
        }
        EXPECT_GT(debits, 0);
        EXPECT_EQ(debits, credits);
        // Cash at the bank and sales revenue, which no list holds.
        const auto under = [&accounts](const std::string &prefix) {
            return std::any_of(accounts.begin(), accounts.end(), [&](const std::string &a) { return a.rfind(prefix, 0) == 0; });
        };
        EXPECT_TRUE(under("1.1.1.")) << balancete;
        EXPECT_TRUE(under("4.1.")) << balancete;
    }
    const CommandRun r = run(exportar(demo().folder + "/fora.xlsx", {"--balancete", demo().balancete(), "--mapa", demo().mapa}));
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const std::regex outside(R"(conferencia exportar: ([0-9]+) contas do balancete ficam fora da conferência)");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.err, m, outside)) << r.err;
    EXPECT_GE(std::stoi(m[1]), 2);
}

// The workbook says what it was made from and carries the period's warning
// (the same words standard error gives), in XLSX and in XLS; the totals are
// given per natural side, each side adding up the summary sheet's own lines;
// the accounts no list reaches are a sheet of their own; Devolução Compras'
// account has its name.
TEST(ExportarBalancete, TheWorkbookTellsItsOriginTheTotalsPerSideAndWhatIsOutside) {
    const std::string day = demo().lastDay();
    const std::string start = isoPlusDays(day, -10);
    const std::string script = demo().folder + "/origem.py";
    std::ofstream(script) << R"(import sys
path = sys.argv[1]
if path.endswith('.xls'):
    import xlrd
    book = xlrd.open_workbook(path)
    sheets = {s.name: [s.row_values(r) for r in range(s.nrows)] for s in book.sheets()}
else:
    import openpyxl
    book = openpyxl.load_workbook(path)
    sheets = {ws.title: [list(r) for r in ws.iter_rows(values_only=True)] for ws in book.worksheets}
def cents(v):
    return 0 if v in (None, '') else round(v * 100)
for item, value in sheets['Origem do Resumo'][1:]:
    print('origem', item, '=', value)
summary = sheets['Resumo por Conta']
header, body = summary[0], summary[1:-1]
nat, fin, led, dif = (header.index(c) for c in ('Natureza', 'Total Financeiro', 'Saldo Contábil', 'Diferença'))
totals = sheets['Totais por Natureza']
for side, row in zip('DC', totals[1:3]):
    mine = [r for r in body if r[nat] == side]
    print('lado', side, int(row[1]) == len(mine), cents(row[2]) == sum(cents(r[fin]) for r in mine),
          cents(row[3]) == sum(cents(r[led]) for r in mine), cents(row[4]) == sum(cents(r[dif]) for r in mine))
outside = sheets['Fora da Conferência']
for side, row in zip('DC', totals[3:5]):
    mine = [r for r in outside[1:] if r[2] == side]
    print('fora', side, int(row[1]) == len(mine), cents(row[3]) == sum(cents(r[3]) for r in mine), row[2] in (None, ''))
print('contas fora', ' '.join(r[0] for r in outside[1:]))
print('lista 5', [r[1] for r in body if r[0] == '1.1.3.06.0001'])
)";
    for (const char *ext : {"xlsx", "xls"}) {
        SCOPED_TRACE(ext);
        const std::string target = demo().folder + "/origem." + ext;
        const CommandRun r = run(exportarAt(day, target, {"--balancete", demo().balancete(), "--mapa", demo().mapa}, start));
        ASSERT_EQ(r.exitCode, 3) << r.err;
        const std::string out = target + ".txt";
        ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + target + " >" + out + " 2>&1").c_str()), 0)
            << fileContent(out);
        const std::string text = fileContent(out);
        EXPECT_NE(text.find("origem Empresa = 1 - "), std::string::npos) << text;
        EXPECT_NE(text.find("origem Período = " + brazilianDate(start) + " a " + brazilianDate(day) + "\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("origem Data base = " + brazilianDate(day) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("origem Balancete = " + demo().balancete() + "\n"), std::string::npos) << text;
        // The warning as standard error told it, counts, amounts and the day to start from.
        const size_t told = r.err.find("conferencia exportar: Atenção: ");
        ASSERT_NE(told, std::string::npos) << r.err;
        const std::string warning = r.err.substr(told + 22, r.err.find('\n', told) - told - 22);
        EXPECT_NE(warning.find("Use um período a partir de "), std::string::npos) << warning;
        EXPECT_NE(text.find("origem Aviso do período = " + warning + "\n"), std::string::npos) << text << warning;
        EXPECT_NE(text.find("lado D True True True True"), std::string::npos) << text;
        EXPECT_NE(text.find("lado C True True True True"), std::string::npos) << text;
        EXPECT_NE(text.find("fora D True True True"), std::string::npos) << text;
        EXPECT_NE(text.find("fora C True True True"), std::string::npos) << text;
        // The bank and the revenue are outside; no planted fault's account is.
        const size_t outsideAt = text.find("contas fora ");
        ASSERT_NE(outsideAt, std::string::npos) << text;
        const std::string outside = text.substr(outsideAt, text.find('\n', outsideAt) - outsideAt) + " ";
        EXPECT_NE(outside.find(" 1.1.1.02.0001 "), std::string::npos) << outside;
        EXPECT_NE(outside.find(" 4.1.1.01.0001 "), std::string::npos) << outside;
        for (const ManifestFault &f : readDemoFaults(demo().faults))
            EXPECT_EQ(outside.find(" " + f.account + " "), std::string::npos) << f.account;
        EXPECT_NE(text.find("lista 5 ['Devoluções de Compras a Receber']"), std::string::npos) << text;
    }
}

}  // namespace
