#pragma once
// The seven tabs of the reconciliation consultation as data: caption,
// statement, which parameters it binds, the grid's columns and the fields
// whose display format becomes ",0.00" after each opening. Qt-free, so the
// window and the batch export read the same table.

#include <array>
#include <string>
#include <vector>

#include "platform/db/date_time.h"
#include "platform/grid/column_spec.h"

namespace conferencia::db { class Query; }

namespace conferencia::consultation {

/// The money display format of cells and footers.
inline constexpr const char *kMoneyFormat = ",0.00";

struct TabColumn {
    const char *caption;  // UTF-8, as the header shows it
    const char *field;    // result field, upper case
    int width;            // pixels at 96 dpi; 0 = the grid's default width
    bool money;           // display format ",0.00"
    bool footerSum;       // footer total under the column
    bool centredHeader;   // false keeps the default (left) header alignment
};

struct TabDefinition {
    const char *sheetName;   // component name of the tab sheet
    const char *caption;     // UTF-8; tab 3 keeps its two blanks
    const char *queryName;   // component name of the query
    const std::vector<std::string> *statement;
    bool bindsBaseDate;      // tab 3's statement has no :data_base
    std::vector<TabColumn> columns;
    std::vector<const char *> moneyFields;  // after-open list, in its order
};

inline constexpr int kTabCount = 7;

/// The tabs in their order, which is also the order of the search run.
const std::array<TabDefinition, kTabCount> &consultationTabs();

/// What a search run binds. Dates carry no time of day.
struct SearchInputs {
    double codigoEmpresa = 0;
    db::DateTime dataInicial = 0;
    db::DateTime dataFinal = 0;
    db::DateTime dataBase = 0;
};

/// Puts the tab's statement on `query` (closing it) without binding anything.
void prepareTabQuery(db::Query &query, const TabDefinition &tab);

/// Binds by name, in the run's order: codigo_empresa (float), data_inicial,
/// data_final and, unless the tab has none, data_base (dates).
void bindSearchInputs(db::Query &query, const TabDefinition &tab, const SearchInputs &inputs);

/// The after-open handler: sets ",0.00" on the tab's listed fields, looked up
/// without regard to case; a missing field is the layer's unknown-field error.
void applyMoneyFormats(db::Query &query, const TabDefinition &tab);

/// The tab's columns as the result grid and the sheet export take them.
std::vector<grid::ColumnSpec> columnSpecs(const TabDefinition &tab);

/// "... Aguarde carregando " followed by the caption.
std::string loadingMessage(const TabDefinition &tab);

}  // namespace conferencia::consultation
