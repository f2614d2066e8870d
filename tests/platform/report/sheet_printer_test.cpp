// Tables printed as working papers, read back with pdftotext and pdfinfo:
// every row, the totals, the headings and the frame on every page, pages
// numbered "N de M" within each table, A4 landscape, each table from a new page.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "pdf_reading.h"
#include "platform/report/sheet_printer.h"
#include "platform/spreadsheet/sheet_source.h"

using namespace conferencia;
using spreadsheet::CellValue;
using spreadsheet::Column;
using spreadsheet::ColumnKind;
using spreadsheet::FooterCell;

namespace {

// "Cliente N" and N × 1.000,25 in each row, a money total in the footer.
class Numbered : public spreadsheet::SheetSource {
public:
    Numbered(std::string name, std::size_t rows, bool footer = true) : name_(std::move(name)), rows_(rows), footer_(footer) {}
    std::string sheetName() const override { return name_; }
    const std::vector<Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return rows_; }
    CellValue cell(std::size_t row, std::size_t column) const override {
        switch (column) {
        case 0: text_ = "Cliente " + std::to_string(row + 1); return CellValue::ofText(text_);
        case 1: return CellValue::ofDateTime(46387);  // 31/12/2026
        default: return CellValue::ofNumber(static_cast<double>(row + 1) * 1000.25);
        }
    }
    std::vector<FooterCell> footer() const override {
        if (!footer_) return {};
        return {FooterCell::none(), FooterCell::none(), FooterCell::sum(1000.25 * rows_ * (rows_ + 1) / 2)};
    }

private:
    std::string name_;
    std::size_t rows_;
    bool footer_;
    std::vector<Column> columns_{{"Cliente", ColumnKind::Text, 200}, {"Vencimento", ColumnKind::Date, 80}, {"Saldo", ColumnKind::Money, 100}};
    mutable std::string text_;
};

// A listing of rows as crowded as a receivables tab's: codes, a time of
// day, a user name and large totals beside two long free texts.
class Crowded : public spreadsheet::SheetSource {
public:
    std::string sheetName() const override { return "Crowded"; }
    const std::vector<Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return 600; }  // a listing, not a short table that wraps
    CellValue cell(std::size_t, std::size_t column) const override {
        switch (column) {
        case 0: return CellValue::ofText("1.1.2.02.0001");
        case 1: return CellValue::ofText("F015522/02");
        case 2: return CellValue::ofText("Supermercado Nossa Senhora Aparecida de Todos os Santos Comércio de Alimentos Ltda ME");
        case 3: return CellValue::ofDateTime(46387);
        case 4: return CellValue::ofNumber(291226510.31);
        case 5: return CellValue::ofNumber(256669965.71);
        case 6: return CellValue::ofDateTime(46387 + 86398.0 / 86400.0);  // 31/12/2026 23:59:58
        case 7: return CellValue::ofText("MARIA.CONCEICAO");
        default: return CellValue::ofText("Observação muito longa que repete o histórico do título inteiro, "
                                          "com o nome do cliente, o pedido, a nota e a condição de pagamento combinada");
        }
    }
    std::vector<FooterCell> footer() const override {
        return {FooterCell::none(), FooterCell::none(), FooterCell::none(), FooterCell::none(),
                FooterCell::sum(1291226510.31), FooterCell::sum(1256669965.71)};
    }

private:
    // Widths as narrow as a grid's on a small screen.
    std::vector<Column> columns_{{"Conta Contábil", ColumnKind::Text, 40}, {"Título", ColumnKind::Text, 30},
                                 {"Razão Social", ColumnKind::Text, 200},  {"Emissão", ColumnKind::Date, 30},
                                 {"Valor", ColumnKind::Money, 40},         {"Valor Aberto", ColumnKind::Money, 40},
                                 {"Criação", ColumnKind::DateTime, 40},    {"Usuário", ColumnKind::Text, 30},
                                 {"Observação", ColumnKind::Text, 300}};
};

// A summary's shape: an account and sixteen money columns with large
// totals, more than a page's width holds at their natural size.
class ManyFigures : public spreadsheet::SheetSource {
public:
    ManyFigures() {
        columns_.push_back({"Conta Contábil", ColumnKind::Text, 80});
        for (int c = 1; c <= 16; ++c) columns_.push_back({"Total Financeiro " + std::to_string(c), ColumnKind::Money, 60});
    }
    std::string sheetName() const override { return "Resumo"; }
    const std::vector<Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return 2; }
    CellValue cell(std::size_t row, std::size_t column) const override {
        if (column == 0) return CellValue::ofText(row == 0 ? "1.1.2.01.0001" : "2.1.1.05.0001");
        return CellValue::ofNumber(-58582547.15 - static_cast<double>(column));
    }
    std::vector<FooterCell> footer() const override {
        std::vector<FooterCell> cells{FooterCell::none()};
        for (int c = 1; c <= 16; ++c) cells.push_back(FooterCell::sum(2 * (-58582547.15 - c)));
        return cells;
    }

private:
    std::vector<Column> columns_;
};

// A short table of one long text, as a summary's origin is.
class LongNote : public spreadsheet::SheetSource {
public:
    std::string sheetName() const override { return "Origem"; }
    const std::vector<Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return 2; }
    CellValue cell(std::size_t row, std::size_t column) const override {
        if (column == 0) return CellValue::ofText(row == 0 ? "Aviso do período" : "Linhas com diferença");
        if (row == 1) return CellValue::ofText("25");
        return CellValue::ofText(note());
    }
    std::vector<FooterCell> footer() const override { return {}; }
    static const std::string &note() {
        static const std::string text = [] {
            std::string t = "Atenção:";
            for (int k = 1; k <= 40; ++k) t += " item" + std::to_string(k);
            return t + " Use um período a partir de 04/01/2024.";
        }();
        return text;
    }

private:
    std::vector<Column> columns_{{"Item", ColumnKind::Text, 140}, {"Valor", ColumnKind::Text, 700}};
};

class SheetPrinterTest : public ::testing::Test {
protected:
    QString print(const std::vector<report::PrintedTable> &tables, int *pages = nullptr) {
        const QString path = dir_.filePath("papel.pdf");
        QPdfWriter writer(path);
        writer.setTitle(QStringLiteral("Papel de trabalho"));
        report::prepareSheetDevice(writer);
        report::PageFrame frame{QStringLiteral("Empresa Modelo Ltda"), QStringLiteral("01/12/2026 a 31/12/2026"),
                                QStringLiteral("31/12/2026"), QDateTime(QDate(2027, 1, 2), QTime(10, 30))};
        const int printed = report::printTables(writer, tables, frame);
        if (pages) *pages = printed;
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(SheetPrinterTest, EveryRowPrintsAndTheTotalEqualsTheFooter) {
    Numbered titles("Títulos", 120);
    int pages = 0;
    const QString path = print({{&titles, QStringLiteral("Títulos a Receber (Faturamento)")}}, &pages);
    const QString text = conferencia::testing::pdfText(path);
    for (int n = 1; n <= 120; ++n) {
        const QString amount = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n * 1000.25, 'f', 2);
        const QRegularExpression row(QStringLiteral("Cliente %1 +31/12/2026 +%2\\n").arg(n).arg(QRegularExpression::escape(amount)));
        EXPECT_TRUE(row.match(text).hasMatch()) << "row " << n;
    }
    // 1.000,25 × (1 + … + 120) = 1.000,25 × 7.260 = 7.261.815,00
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total +7\\.261\\.815,00\\n")).match(text).hasMatch()) << text.toStdString();

    const auto info = conferencia::testing::pdfInfo(path);
    ASSERT_GT(pages, 1);
    EXPECT_EQ(info.at("Pages"), QString::number(pages));
    EXPECT_TRUE(info.at("Page size").startsWith("842 x 595")) << info.at("Page size").toStdString();
    EXPECT_EQ(info.at("Title"), "Papel de trabalho");
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QString &page = pageTexts[p];
        EXPECT_TRUE(page.contains(QStringLiteral("Página %1 de %2").arg(p + 1).arg(pages))) << p;
        EXPECT_TRUE(page.contains("Títulos a Receber (Faturamento)")) << p;
        EXPECT_TRUE(page.contains("Empresa Modelo Ltda")) << p;
        EXPECT_TRUE(page.contains("Período: 01/12/2026 a 31/12/2026")) << p;
        EXPECT_TRUE(page.contains("Data base: 31/12/2026")) << p;
        EXPECT_TRUE(QRegularExpression("Cliente +Vencimento +Saldo").match(page).hasMatch()) << "headings on page " << p;
    }
    EXPECT_TRUE(pageTexts.last().contains("Total")) << "the totals follow the last row";
}

TEST_F(SheetPrinterTest, FiguresDatesAndCodesPrintWholeAndOnlyFreeTextIsCut) {
    Crowded row;
    const QString text = conferencia::testing::pdfText(print({{&row, QStringLiteral("Títulos a Receber (Faturamento)")}}));
    for (const char *whole : {"1.1.2.02.0001", "F015522/02", "31/12/2026", "291.226.510,31", "256.669.965,71",
                              "31/12/2026 23:59:58", "MARIA.CONCEICAO", "1.291.226.510,31", "1.256.669.965,71"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(whole))) << whole << " in\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Supermercado Nossa Senhora")));
    EXPECT_TRUE(text.contains(QStringLiteral("Observação muito longa")));
    EXPECT_TRUE(text.contains(QStringLiteral("…"))) << "the long texts give up width";
    EXPECT_FALSE(text.contains(QStringLiteral("combinada"))) << text.toStdString();
}

TEST_F(SheetPrinterTest, ATableTooWideForThePageIsDrawnNarrowerNotCut) {
    ManyFigures summary;
    const QString text = conferencia::testing::pdfText(print({{&summary, QStringLiteral("Resumo por Conta")}}));
    EXPECT_FALSE(text.contains(QStringLiteral("…"))) << text.toStdString();
    for (int c = 1; c <= 16; ++c) {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        EXPECT_TRUE(text.contains(brazil.toString(-58582547.15 - c, 'f', 2))) << c;
        EXPECT_TRUE(text.contains(brazil.toString(2 * (-58582547.15 - c), 'f', 2))) << "total " << c;
    }
}

TEST_F(SheetPrinterTest, AShortTableWrapsALongTextOverSeveralLines) {
    LongNote origin;
    int pages = 0;
    const QString text = conferencia::testing::pdfText(print({{&origin, QStringLiteral("Origem do Resumo")}}, &pages));
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(text.contains(QStringLiteral("…"))) << text.toStdString();
    for (int k = 1; k <= 40; ++k)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("\\bitem%1\\b").arg(k)).match(text).hasMatch()) << k << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Use um período a partir de 04/01/2024.")));
    const qsizetype warning = text.indexOf(QStringLiteral("Aviso do período"));
    const qsizetype next = text.indexOf(QStringLiteral("Linhas com diferença"));
    EXPECT_GT(text.mid(warning, next - warning).count(QLatin1Char('\n')), 1) << "the text takes several lines, before the next row";
    EXPECT_GT(next, text.indexOf(QStringLiteral("2024."))) << text.toStdString();
}

TEST_F(SheetPrinterTest, EachTableStartsOnANewPageAndAnEmptyOneStillPrints) {
    Numbered first("A", 3), empty("B", 0, false), last("C", 2);
    int pages = 0;
    const QString text = conferencia::testing::pdfText(print({{&first, "Primeira"}, {&empty, "Vazia"}, {&last, "Terceira"}}, &pages));
    EXPECT_EQ(pages, 3);
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), 3);
    EXPECT_TRUE(pageTexts[0].contains("Primeira") && pageTexts[0].contains("Cliente 3") && pageTexts[0].contains("Página 1 de 1"));
    EXPECT_TRUE(pageTexts[1].contains("Vazia") && !pageTexts[1].contains("Cliente 1") && !pageTexts[1].contains("Total"));
    EXPECT_TRUE(pageTexts[2].contains("Terceira") && pageTexts[2].contains("Cliente 2") && pageTexts[2].contains("Página 1 de 1"));
    EXPECT_FALSE(pageTexts[2].contains("Cliente 3"));
}

TEST(WorkingPaperNameTest, SaysWhatItIsAndIsAFileName) {
    EXPECT_EQ(report::workingPaperName("Títulos a Receber (Faturamento)", QDate(2026, 12, 31)),
              "Títulos a Receber (Faturamento) 31-12-2026");
    EXPECT_EQ(report::workingPaperName("Compras/Devoluções: 2026?", QDate(2026, 1, 5)), "Compras-Devoluções- 2026- 05-01-2026");
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
