/*
 * Tests the inconsistency window by itself, without going through Translate: its grid, its company
 * and period texts, and its printed report. SetUp writes 121 rows for company 1, one with a long
 * description and 120 with short ones, and the tests count on that total. For printing, the
 * scripted dialog service gets its answer and target file before the button is clicked, and the
 * PDF is then read back as page text and as positioned words. Each test releases the windows it
 * creates.
 */
#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "data/session_routines.h"
#include "forms/base/U_ProcessarContabilizacaoInconsistencia.h"
#include "pdf_reading.h"
#include "platform/grid/result_grid.h"
#include "presenter_fixture.h"

using namespace conferencia;
using conferencia::testing::PresenterTest;

namespace {

// A description of 600 characters in words, with an empty line inside.
QString longDescription() {
    QString text = "Conta contabil ausente do plano.\n\n";
    for (int i = 0; text.size() < 600; ++i)
        text += QString("trecho%1 ").arg(i, 3, 10, QChar('0'));
    // The first sentence and its line breaks take 34 characters and each numbered word 10, so the
    // loop stops at 604 after trecho056. The cut to 600 leaves a bare "trecho" at the end, which
    // the PDF test expects to find printed.
    return text.left(600).trimmed();
}

// Runs of blanks and line breaks become one blank, so splitting the result at blanks gives words
// with no empty entries between them.
QString squeezed(QString text) { return text.simplified(); }

class InconsistencyReportTest : public PresenterTest {
protected:
    // The base SetUp comes first because host, used on the next line, is one of its members.
    void SetUp() override {
        PresenterTest::SetUp();
        host->run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(1); END;");
        // Dated one day before the other rows; the PDF test expects this description first and a
        // "Rateio" one right after it.
        insertRow(1, "2024-03-01", 101, "TITULO RECEBER", "NF 101", longDescription());
        for (int i = 0; i < 120; ++i)
            insertRow(1, "2024-03-02", 200 + i, QString("ESPECIE %1").arg(i, 3, 10, QChar('0')), QString("DOC%1").arg(i),
                      QString("Rateio sem conta %1").arg(i));
    }
    void insertRow(int empresa, const QString &date, int chave, const QString &especie, const QString &documento,
                   const QString &descricao) {
        db::Query q("Data_Base");
        q.setSqlText("insert into norva_fis.inconsistencia_contabilizacao "
                     "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                     "values (:e, :d, :c, :es, :doc, :desc)");
        // Parameters are bound by name without the colon that the SQL text carries.
        q.bindFloat("e", empresa);
        const QDate d = QDate::fromString(date, Qt::ISODate);
        q.bindDate("d", db::toDateTime(d.year(), d.month(), d.day()));
        q.bindFloat("c", chave);
        q.bindText("es", especie.toStdString());
        q.bindText("doc", documento.toStdString());
        q.bindText("desc", descricao.toStdString());
        q.execSql();
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(InconsistencyReportTest, GridShowsTheRowsWithTheShortDescriptionAndACount) {
    auto *window = ui::Form::create<forms::TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(window->size(), QSize(885, 560));
    EXPECT_EQ(window->B_Imprime->text(), "&Imprime");
    EXPECT_EQ(window->cxGrid1->visibleRowCount(), 121);
    EXPECT_EQ(window->cxGrid1->footerText(0), "Total:121");
    QStringList captions;
    for (const auto &c : window->cxGrid1->columns())
        captions << c.caption;
    EXPECT_EQ(captions, QStringList({"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"}));
    // The first row is the one with 600 characters in the table, so a size of 250 shows that the
    // query itself shortens the text. The description is plain ASCII, so bytes and characters
    // count the same.
    window->Q_Inconsistencia.first();
    EXPECT_EQ(window->Q_Inconsistencia.fieldByName("DESCRICAO").asString().size(), 250u) << "the grid's text is cut";
    window->release();
}

TEST_F(InconsistencyReportTest, CompanyAndPeriodArePreparedAtCreation) {
    auto *window = ui::Form::create<forms::TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(window->sEmpresaContabil, QString::fromStdString(data::NomeEmpresa(1)));
    EXPECT_TRUE(window->sEmpresaContabil.startsWith("IND")) << window->sEmpresaContabil.toStdString();
    // The expected day comes from the server date, not from the local clock, and it is both the
    // start and the end of the period.
    const QString today = QDate::fromString(QString::fromStdString(db::formatIsoDate(data::DataHoraServidor())), Qt::ISODate)
                              .toString("dd/MM/yyyy");
    EXPECT_EQ(window->sPeriodoContabil, today + " a " + today);
    window->release();

    // The company text is prepared when a window is created, so a second window is needed to see
    // company 0 give "<Todas>".
    host->run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(0); END;");
    window = ui::Form::create<forms::TF_ProcessarContabilizacaoInconsistencia>();
    EXPECT_EQ(window->sEmpresaContabil, "<Todas>");
    window->release();
}

TEST_F(InconsistencyReportTest, PrintsTheWholeReportIntoAPdf) {
    auto *window = ui::Form::create<forms::TF_ProcessarContabilizacaoInconsistencia>();
    const QString company = window->sEmpresaContabil;
    const QString period = window->sPeriodoContabil;
    host->run("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(2); END;");  // printing keeps the texts of creation

    const QString pdf = dir.filePath("inconsistencias.pdf");
    // The answer must be queued before the click, since the click opens the print dialog, which
    // takes its reply and output path from this list.
    dialogs->printerAnswers.push_back({true, pdf});
    window->B_Imprime->click();
    ASSERT_EQ(dialogs->printDialogs, 1);
    ASSERT_TRUE(QFile::exists(pdf));

    const QString text = conferencia::testing::pdfText(pdf);
    // A form feed separates the pages; skipping empty parts keeps one after the last page from
    // counting as a further page.
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3) << "121 rows and a long description need several pages";
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains("Relação Inconsistências Contabilização"));
        // The company name is escaped because it may hold characters with a meaning in a regular
        // expression, such as a dot.
        EXPECT_TRUE(pages[p].contains(QRegularExpression("Empresa:\\s+" + QRegularExpression::escape(company))));
        EXPECT_TRUE(pages[p].contains(QRegularExpression("Período:\\s+" + QRegularExpression::escape(period))));
        // Pages are printed from 1 while p starts at 0. The blank required after the number keeps
        // page 1 from matching a page 10.
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QString("Pag\\.:\\s+%1\\s").arg(p + 1))));
        EXPECT_TRUE(pages[p].contains("Norva - Sistemas Corporativos - RB"));
        EXPECT_TRUE(pages[p].contains(QRegularExpression("Emissão:\\s+\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\s")));
    }
    EXPECT_TRUE(text.contains(QRegularExpression("1\\s+01/03/2024\\s+101\\s+TITULO RECEBER\\s+NF 101")));
    for (int i = 0; i < 120; ++i)
        EXPECT_TRUE(text.contains(QString("Rateio sem conta %1").arg(i))) << i;

    // The description is printed whole, in the order of its words, and the
    // next row follows it.
    const QStringList expected = squeezed(longDescription()).split(' ');
    QStringList printed;
    bool inside = false;
    // 114.3 mm divided by 25.4 is 4.5 inches, or 324 points. Taking one off gives 323, so a word
    // that starts exactly on the column's left edge passes the strict comparison below.
    const double descriptionLeft = (6.35 + 107.95) / 25.4 * 72 - 1;  // points
    for (const auto &w : conferencia::testing::pdfWords(pdf)) {
        // Collecting starts at the first word of the long description. From there on, words
        // further left, such as the other columns of the next row, are skipped by position.
        if (w.text == "Conta") inside = true;
        if (inside && w.xMin > descriptionLeft) printed << w.text;
        // Stops one word past the description, so the list should hold expected.size() + 1 words,
        // the last being the first word of the next row's description.
        if (printed.size() > expected.size()) break;
    }
    ASSERT_EQ(printed.size(), expected.size() + 1);
    EXPECT_EQ(printed.mid(0, expected.size()).join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(printed.last(), "Rateio");

    const QString png = conferencia::testing::renderPdfPage(pdf, 1, dir.filePath("page1"));
    EXPECT_TRUE(QFile::exists(png));
    // Without the variable the PDF goes away with the temporary directory.
    if (!qEnvironmentVariable("CONFERENCIA_SCREENSHOTS").isEmpty())
        QFile::copy(pdf, qEnvironmentVariable("CONFERENCIA_SCREENSHOTS") + "/inconsistencias.pdf");
    window->release();
}

TEST_F(InconsistencyReportTest, CancelledPrintDialogPrintsNothing) {
    auto *window = ui::Form::create<forms::TF_ProcessarContabilizacaoInconsistencia>();
    // The refused answer still carries a path, so a missing file shows that the refusal was obeyed
    // and not that there was nowhere to print.
    dialogs->printerAnswers.push_back({false, dir.filePath("nada.pdf")});
    window->B_Imprime->click();
    EXPECT_EQ(dialogs->printDialogs, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("nada.pdf")));
    window->release();
}
