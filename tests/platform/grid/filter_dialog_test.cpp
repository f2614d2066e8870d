// The filter dialog reads a typed condition in the regional format the grid
// shows its cells in, and tells a refused one with an example.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "platform/db/date_time.h"
#include "platform/grid/filter_dialog.h"
#include "platform/grid/result_grid.h"
#include "platform/grid/result_model.h"
#include "platform/ui/qt_translations.h"
#include "qt_print.h"
#include "table_driver.h"

using namespace conferencia;
using namespace conferencia::grid;
using namespace conferencia::grid::testing;

namespace {

enum class Region { Brazil, UnitedStates, NoRegionalSettings };

struct DialogCase {
    const char *name;
    Region region;
    int column;
    const char *typed;
    const char *names;    // the rows shown after OK, joined by ","
    const char *problem;  // the refusal under the field; null when it reads
};

void PrintTo(const DialogCase &c, std::ostream *out) { *out << c.name << " " << c.typed; }

constexpr int kValue = 1;
constexpr int kIssued = 2;

GridColumn gridColumn(const char *caption, const char *field) {
    GridColumn c;
    c.caption = QString::fromUtf8(caption);
    c.fieldName = QString::fromUtf8(field);
    return c;
}

class FilterDialogRegionTest : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        session.table->columns = {
            {"NOME", db::FieldType::Text}, {"VALOR", db::FieldType::Float}, {"EMISSAO", db::FieldType::DateTime}};
        session.table->setRows({
            {std::string("Alfa"), 40000.0, Day{db::toDateTime(2026, 12, 31)}},
            {std::string("Beta"), 40000.5, Day{db::toDateTime(2026, 12, 31, 13, 45)}},
            {std::string("Gama"), -1234.56, Day{db::toDateTime(2026, 6, 15)}},
            {std::string("Delta"), 0.3 - 0.2, Day{db::toDateTime(2027, 1, 1)}},
        });
        query = session.open({{"VALOR", ",0.00"}});
    }

    // A grid as the window makes it: without regional settings the
    // application shows Brazilian formats, otherwise the grid is given its
    // locale.
    std::unique_ptr<ResultGrid> makeGrid(Region region) {
        const QLocale saved;
        if (region == Region::NoRegionalSettings) {
            QLocale::setDefault(QLocale::c());
            ui::useBrazilianFormatsWithoutRegionalSettings();
        }
        auto grid = std::make_unique<ResultGrid>();
        QLocale::setDefault(saved);
        if (region == Region::Brazil) grid->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        if (region == Region::UnitedStates) grid->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        grid->setColumns({gridColumn("Nome", "NOME"), gridColumn("Valor", "VALOR"), gridColumn("Emissão", "EMISSAO")});
        grid->setQuery(query.get());
        return grid;
    }

    TableSession session;
    std::unique_ptr<db::Query> query;
};

TEST_P(FilterDialogRegionTest, ReadsTheConditionAsTheCellsShowValues) {
    const DialogCase &c = GetParam();
    auto grid = makeGrid(c.region);
    ASSERT_EQ(grid->model()->cellText(1, kValue),
              c.region == Region::UnitedStates ? QStringLiteral("40,000.50") : QStringLiteral("40.000,50"))
        << "the grid shows the region's format";

    auto dialog = grid->createFilterDialog(c.column);
    dialog->conditionEdit()->setText(QString::fromUtf8(c.typed));
    if (c.problem) {
        EXPECT_FALSE(dialog->okButton()->isEnabled());
        EXPECT_FALSE(dialog->problemLabel()->isHidden());
        EXPECT_EQ(dialog->problemLabel()->text(), QString::fromUtf8(c.problem));
        EXPECT_EQ(dialog->conditionEdit()->text(), QString::fromUtf8(c.typed)) << "the typed text stays to be corrected";
        return;
    }
    EXPECT_TRUE(dialog->okButton()->isEnabled());
    EXPECT_TRUE(dialog->problemLabel()->isHidden());
    grid->setFilter(c.column, dialog->filter());
    QStringList names;
    for (int r = 0; r < grid->visibleRowCount(); ++r) names << grid->model()->cellText(r, 0);
    EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8(c.names));

    auto again = grid->createFilterDialog(c.column);
    EXPECT_EQ(again->conditionEdit()->text(), QString::fromUtf8(c.typed).trimmed()) << "the condition is shown back";
}

INSTANTIATE_TEST_SUITE_P(
    Regions, FilterDialogRegionTest,
    ::testing::Values(
        DialogCase{"BrazilCentsAsShown", Region::Brazil, kValue, ">40.000,00", "Beta", nullptr},
        DialogCase{"BrazilCentsWithoutGrouping", Region::Brazil, kValue, ">40000,00", "Beta", nullptr},
        DialogCase{"BrazilOneDecimal", Region::Brazil, kValue, ">=40000,5", "Beta", nullptr},
        DialogCase{"BrazilGroupedWholeNumber", Region::Brazil, kValue, ">40.000", "Beta", nullptr},
        DialogCase{"BrazilNegative", Region::Brazil, kValue, "=-1.234,56", "Gama", nullptr},
        DialogCase{"BrazilTenCentsOfADifference", Region::Brazil, kValue, "= 0,10", "Delta", nullptr},
        DialogCase{"BrazilDay", Region::Brazil, kIssued, "=31/12/2026", "Alfa,Beta", nullptr},
        DialogCase{"BrazilDateTime", Region::Brazil, kIssued, "=31/12/2026 13:45", "Beta", nullptr},
        DialogCase{"BrazilGroupInTheWrongPlace", Region::Brazil, kValue, ">4.00,00", nullptr,
                   "Condição inválida para esta coluna: escreva um valor como 40.000,00"},
        DialogCase{"BrazilEnglishForm", Region::Brazil, kValue, ">40,000.00", nullptr,
                   "Condição inválida para esta coluna: escreva um valor como 40.000,00"},
        DialogCase{"BrazilDayThatDoesNotExist", Region::Brazil, kIssued, "<31/02/2026", nullptr,
                   "Condição inválida para esta coluna: a data 31/02/2026 não existe"},
        DialogCase{"BrazilIsoDate", Region::Brazil, kIssued, ">2026-12-31", nullptr,
                   "Condição inválida para esta coluna: escreva uma data como 31/12/2026 ou 31/12/2026 13:45"},
        DialogCase{"UnitedStatesCents", Region::UnitedStates, kValue, ">40,000.00", "Beta", nullptr},
        DialogCase{"UnitedStatesNegative", Region::UnitedStates, kValue, "=-1,234.56", "Gama", nullptr},
        DialogCase{"UnitedStatesDay", Region::UnitedStates, kIssued, "=31/12/2026", "Alfa,Beta", nullptr},
        DialogCase{"UnitedStatesBrazilianForm", Region::UnitedStates, kValue, ">40.000,00", nullptr,
                   "Condição inválida para esta coluna: escreva um valor como 40,000.00"},
        DialogCase{"NoRegionalSettingsCents", Region::NoRegionalSettings, kValue, ">40.000,00", "Beta", nullptr},
        DialogCase{"NoRegionalSettingsNegative", Region::NoRegionalSettings, kValue, "=-1.234,56", "Gama", nullptr},
        DialogCase{"NoRegionalSettingsEnglishForm", Region::NoRegionalSettings, kValue, ">40,000.00", nullptr,
                   "Condição inválida para esta coluna: escreva um valor como 40.000,00"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
