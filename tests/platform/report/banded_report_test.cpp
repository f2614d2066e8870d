#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>

#include "pdf_reading.h"
#include "platform/report/banded_report.h"

using namespace conferencia;
using report::BandedReport;
using report::ReportElement;

namespace {

// Rows given in the test, one map of field texts per row.
class RowsSource : public report::ReportDataSource {
public:
    explicit RowsSource(std::vector<std::map<QString, QString>> rows) : rows_(std::move(rows)) {}
    int rowCount() const override { return static_cast<int>(rows_.size()); }
    QString text(int row, const QString &field) const override {
        const auto it = rows_.at(row).find(field);
        return it == rows_.at(row).end() ? QString() : it->second;
    }

private:
    std::vector<std::map<QString, QString>> rows_;
};

// A small report: a title in the header, key and memo in the detail band,
// page number in the footer.
BandedReport smallReport() {
    BandedReport r;
    const QFont font = report::reportFont("Arial", 8);
    r.header.heightMm = 20;
    r.header.elements = {ReportElement::label("Cabecalho", report::reportFont("Arial", 14, true), 10, 5, 80),
                         ReportElement::label("-", font, 10, 12, 80, Qt::AlignLeft, "filled"),
                         ReportElement::line(0, 19, 197)};
    r.detail.heightMm = 3.704;
    r.detail.elements = {ReportElement::data("KEY", font, 0, 0, 20, Qt::AlignRight),
                         ReportElement::data("MEMO", font, 30, 0, 60, Qt::AlignLeft, true)};
    r.footer.heightMm = 5;
    r.footer.elements = {ReportElement::line(0, 0, 197), ReportElement::label("Pag.:", font, 170, 0.5, 8),
                         ReportElement::pageNumber(font, 185, 0.5, 2)};
    return r;
}

class BandedReportTest : public ::testing::Test {
protected:
    QString print(BandedReport &r, const RowsSource &rows, int *pages = nullptr) {
        const QString path = dir.filePath(QString("report%1.pdf").arg(++counter));
        QPrinter printer(QPrinter::HighResolution);
        r.preparePrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const int printed = r.print(printer, rows, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
        if (pages)
            *pages = printed;
        return path;
    }
    static int pageCount(const QString &text) { return static_cast<int>(text.count('\f')); }
    QTemporaryDir dir;
    int counter = 0;
};

std::vector<std::map<QString, QString>> numberedRows(int count) {
    std::vector<std::map<QString, QString>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"KEY", QString("K%1").arg(i)}, {"MEMO", QString("memo%1").arg(i)}});
    return rows;
}

}  // namespace

TEST_F(BandedReportTest, HeaderFooterAndPageNumberOnEveryPage) {
    BandedReport r = smallReport();
    int pages = 0;
    const QString text = conferencia::testing::pdfText(print(r, RowsSource(numberedRows(150)), &pages));
    ASSERT_GT(pages, 1) << "150 rows of 3.7 mm need more than one A4 page";
    EXPECT_EQ(pageCount(text), pages);
    const QStringList pageTexts = text.split('\f', Qt::SkipEmptyParts);
    for (int p = 0; p < pages; ++p) {
        EXPECT_TRUE(pageTexts[p].contains("Cabecalho")) << "page " << p + 1;
        EXPECT_TRUE(pageTexts[p].contains(QRegularExpression(QString("Pag\\.:\\s+%1\\b").arg(p + 1)))) << "page " << p + 1;
    }
    // Every row once, in order.
    qsizetype at = 0;
    for (int i = 1; i <= 150; ++i) {
        const qsizetype found = text.indexOf(QRegularExpression(QString("\\bK%1\\s+memo%1\\b").arg(i)), at);
        ASSERT_GE(found, 0) << "row " << i;
        at = found;
    }
}

TEST_F(BandedReportTest, NoRowsStillPrintsOnePageWithHeaderAndFooter) {
    BandedReport r = smallReport();
    int pages = 0;
    const QString text = conferencia::testing::pdfText(print(r, RowsSource(std::vector<std::map<QString, QString>>{}), &pages));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(text.contains("Cabecalho"));
    EXPECT_TRUE(text.contains(QRegularExpression("Pag\\.:\\s+1\\b")));
}

TEST_F(BandedReportTest, BeforePrintFillsNamedLabels) {
    BandedReport r = smallReport();
    r.beforePrint = [](BandedReport &self) { self.findElement("filled")->text = "preenchido agora"; };
    const QString text = conferencia::testing::pdfText(print(r, RowsSource(numberedRows(1))));
    EXPECT_TRUE(text.contains("preenchido agora"));
    EXPECT_EQ(r.findElement("missing"), nullptr);
}

TEST_F(BandedReportTest, PrintMomentInTheFooter) {
    BandedReport r = smallReport();
    r.footer.elements.push_back(ReportElement::printDateTime(report::reportFont("Arial", 9), 100, 0.5, 16));
    EXPECT_TRUE(conferencia::testing::pdfText(print(r, RowsSource(numberedRows(1)))).contains("05/03/2024 14:07:09"));
}

TEST_F(BandedReportTest, StretchingTextGrowsTheBandAndKeepsEmptyLines) {
    BandedReport r = smallReport();
    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QString("palavra%1 ").arg(i, 2, 10, QChar('0'));
    const RowsSource rows(std::vector<std::map<QString, QString>>{{{"KEY", "A"}, {"MEMO", longText.trimmed()}},
                           {{"KEY", "B"}, {"MEMO", "primeira\n\nterceira"}},
                           {{"KEY", "C"}, {"MEMO", "seguinte"}}});
    const auto words = conferencia::testing::pdfWords(print(r, rows));
    auto find = [&](const QString &w) {
        for (const auto &word : words)
            if (word.text == w)
                return word;
        ADD_FAILURE() << w.toStdString() << " not printed";
        return conferencia::testing::PdfWord{};
    };
    for (int i = 0; i < 60; ++i)
        find(QString("palavra%1").arg(i, 2, 10, QChar('0')));
    EXPECT_GT(find("palavra59").yMin, find("palavra00").yMin) << "the long text wraps downwards";
    EXPECT_GT(find("B").yMin, find("palavra59").yMin) << "the next row starts below the whole text";
    const double line = find("C").yMin - find("terceira").yMin;
    EXPECT_GT(line, 5);
    EXPECT_NEAR(find("terceira").yMin - find("primeira").yMin, 2 * line, 1.0) << "the empty line keeps its place";
}

TEST_F(BandedReportTest, TextTallerThanAPageContinuesOnTheNextPages) {
    BandedReport r = smallReport();
    QString huge;
    for (int i = 0; i < 200; ++i)
        huge += QString("linha%1\n").arg(i);
    int pages = 0;
    const auto words = conferencia::testing::pdfWords(print(r, RowsSource(std::vector<std::map<QString, QString>>{{{"KEY", "X"}, {"MEMO", huge}}, {{"KEY", "Y"}, {"MEMO", "fim"}}}), &pages));
    EXPECT_GE(pages, 2);
    int expected = 0;
    int lastPage = 1;
    for (const auto &w : words) {
        if (!w.text.startsWith("linha"))
            continue;
        EXPECT_EQ(w.text, QString("linha%1").arg(expected)) << "lines in order, none lost or repeated";
        EXPECT_GE(w.page, lastPage);
        lastPage = w.page;
        ++expected;
    }
    EXPECT_EQ(expected, 200);
    int keys = 0;
    for (const auto &w : words)
        keys += w.text == "X";
    EXPECT_EQ(keys, 1) << "the fixed fields print once, with the first part";
}

TEST_F(BandedReportTest, DataTextsKeepToTheirColumnUnlessStretching) {
    BandedReport r = smallReport();
    const QString text = conferencia::testing::pdfText(print(r, RowsSource(std::vector<std::map<QString, QString>>{{{"KEY", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ"}, {"MEMO", "m"}}})));
    EXPECT_FALSE(text.contains("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ")) << "a one-line data text is clipped to its width";
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
