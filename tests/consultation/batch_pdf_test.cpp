// "exportar --saida FILE.pdf": the seven lists (and the summary with
// --balancete) printed as working papers, read back with pdftotext and
// pdfinfo against the workbook the same run writes: every row of every
// list on that list's pages, each list from a new page, its total equal to
// the footer, the pages numbered.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "consultation_fixture.h"
#include "demo_fixture.h"
#include "pdf_reading.h"

using namespace conferencia;
using namespace conferencia::testing;

namespace {

std::string readAll(const std::string &file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int runExportar(const std::string &arguments, std::string &err) {
    const std::string errFile = demoFixture().folder + "/exportar-pdf.err";
    const int status = std::system((std::string(CONFERENCIA_CLI) + " exportar " + arguments + " 2>" + errFile).c_str());
    err = readAll(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Per sheet of the workbook: "SHEET <name>", then "KEY <text>" for each data
// row (its "Chave", or the start of its first cell), and "FOOTER <cents>"
// for each total.
const char *kSheetKeys = R"(import sys, openpyxl
for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:
    print('SHEET', ws.title)
    rows = list(ws.iter_rows(values_only=True))
    key = rows[0].index('Chave') if 'Chave' in rows[0] else 0
    footer = ws.max_row if any(c.font.b for c in ws[ws.max_row] if c.value is not None) and ws.max_row > 1 else None
    for i, r in enumerate(rows[1:], start=2):
        if i == footer:
            for v in r:
                if isinstance(v, (int, float)):
                    print('FOOTER', round(v * 100))
        elif r[key] is not None:
            print('KEY', str(r[key]).split()[0][:8])
)";

std::string python(const std::string &script, const std::string &file) {
    const std::string scriptFile = demoFixture().folder + "/pdf-check.py";
    std::ofstream(scriptFile) << script;
    const std::string out = demoFixture().folder + "/pdf-check.out";
    EXPECT_EQ(std::system(("/usr/bin/python3 " + scriptFile + " '" + file + "' >" + out + " 2>&1").c_str()), 0);
    return readAll(out);
}

QString brazilianCents(long long cents) {
    const bool negative = cents < 0;
    if (negative) cents = -cents;
    QString units = QString::number(cents / 100);
    for (int at = static_cast<int>(units.size()) - 3; at > 0; at -= 3) units.insert(at, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + units + QLatin1Char(',') +
           QStringLiteral("%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
}

class BatchPdf : public ::testing::Test {
protected:
    static void SetUpTestSuite() { path_ = new std::string(fixtureDatabase("batch-pdf.db")); }
    static void TearDownTestSuite() { delete path_; }
    static std::string *path_;

    std::string arguments(const std::string &out, const std::string &extra = {}) {
        std::filesystem::remove(out);
        return "--database '" + *path_ + "' --empresa 77 --de 2001-03-01 --ate 2001-03-31 --base 2001-03-20 --saida '" +
               out + "' " + extra;
    }

    // Checks the PDF's lists against the workbook's sheets.
    void expectSameLists(const std::string &pdf, const std::string &xlsx, int listCount) {
        const QStringList pages = pdfText(QString::fromStdString(pdf)).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        const auto info = pdfInfo(QString::fromStdString(pdf));
        EXPECT_EQ(info.at("Pages").toInt(), pages.size());
        EXPECT_EQ(info.at("Title"), "Conferência Financeira 20-03-2001");
        EXPECT_TRUE(info.at("Page size").startsWith("842 x 595")) << info.at("Page size").toStdString();

        std::istringstream lines(python(kSheetKeys, xlsx));
        std::string kind, rest;
        QString sheet, listText;
        int lists = 0;
        int at = 0;  // pages read so far
        auto takeList = [&](const QString &caption) {
            // The list's pages: from a page that starts with its caption, numbered 1 of M.
            listText.clear();
            ASSERT_LT(at, pages.size()) << caption.toStdString();
            ASSERT_TRUE(pages[at].simplified().startsWith(caption.simplified())) << "list " << caption.toStdString() << " starts a page";
            const QRegularExpressionMatch m = QRegularExpression("Página 1 de (\\d+)").match(pages[at]);
            ASSERT_TRUE(m.hasMatch()) << caption.toStdString();
            const int count = m.captured(1).toInt();
            for (int p = 0; p < count; ++p, ++at) {
                ASSERT_LT(at, pages.size());
                EXPECT_TRUE(pages[at].contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(count)));
                EXPECT_TRUE(pages[at].contains("Período: 01/03/2001 a 31/03/2001") && pages[at].contains("Data base: 20/03/2001"));
                listText += pages[at];
            }
            ++lists;
        };
        while (lines >> kind && std::getline(lines, rest)) {
            const QString value = QString::fromStdString(rest).trimmed();
            if (kind == "SHEET") {
                sheet = value;
                takeList(sheet);
            } else if (kind == "KEY") {
                EXPECT_TRUE(listText.contains(value)) << "row " << value.toStdString() << " of " << sheet.toStdString();
            } else if (kind == "FOOTER") {
                const QString totals = listText.mid(listText.lastIndexOf("Total")).section('\n', 0, 0);
                EXPECT_TRUE(totals.contains(brazilianCents(value.toLongLong()))) << sheet.toStdString() << ": " << totals.toStdString();
            }
        }
        EXPECT_EQ(lists, listCount);
        EXPECT_EQ(at, pages.size()) << "no page outside the lists";
    }
};
std::string *BatchPdf::path_ = nullptr;

}  // namespace

TEST_F(BatchPdf, TheSevenListsPrintAsTheWorkbookHoldsThem) {
    const std::string folder = demoFixture().folder;
    std::string err;
    ASSERT_EQ(runExportar(arguments(folder + "/conferencia.xlsx"), err), 0) << err;
    ASSERT_EQ(runExportar(arguments(folder + "/conferencia.PDF"), err), 0) << err;
    EXPECT_NE(err.find("PDF gravado em"), std::string::npos) << err;
    expectSameLists(folder + "/conferencia.PDF", folder + "/conferencia.xlsx", 7);
}

TEST_F(BatchPdf, WithATrialBalanceTheSummaryFollowsTheLists) {
    const std::string folder = demoFixture().folder;
    const std::string balancete = folder + "/balancete-pdf.csv";
    std::ofstream(balancete) << "Conta;Descrição;Saldo\r\n1.1.2.01;Clientes;100,00\r\n";
    std::string err;
    const int xlsx = runExportar(arguments(folder + "/resumo.xlsx", "--balancete '" + balancete + "'"), err);
    ASSERT_TRUE(xlsx == 0 || xlsx == 3) << err;
    ASSERT_EQ(runExportar(arguments(folder + "/resumo.pdf", "--balancete '" + balancete + "'"), err), xlsx) << err;
    // The seven lists, the summary, its aging by list and by account, its totals by side,
    // the accounts outside the reconciliation and what it was made from.
    expectSameLists(folder + "/resumo.pdf", folder + "/resumo.xlsx", 13);
}

TEST_F(BatchPdf, AFailedRunLeavesNoPdf) {
    const std::string out = demoFixture().folder + "/nunca.pdf";
    std::filesystem::remove(out);
    std::string err;
    EXPECT_EQ(runExportar("--database '" + *path_ + "' --empresa 999 --de 2001-03-01 --ate 2001-03-31 --base 2001-03-20 --saida '" + out + "'", err), 1);
    EXPECT_FALSE(std::filesystem::exists(out)) << err;
}
