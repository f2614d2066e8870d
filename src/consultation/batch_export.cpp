#include "consultation/batch_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <stdexcept>

#include "platform/grid/table_sheet_source.h"
#include "platform/db/query.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"

namespace conferencia::consultation {

bool spreadsheetExtension(const std::filesystem::path &target, bool &isXls) {
    std::string ext = target.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    isXls = ext == ".XLS";
    return isXls || ext == ".XLSX";
}

void exportConsultation(const SearchInputs &inputs, const std::filesystem::path &target, const ProgressText &progress) {
    bool isXls = false;
    if (!spreadsheetExtension(target, isXls))
        throw std::invalid_argument("Extensão de arquivo não suportada! (" + target.string() + ")");

    const auto &tabs = consultationTabs();
    std::array<std::unique_ptr<db::Query>, kTabCount> queries;
    std::vector<std::unique_ptr<spreadsheet::SheetSource>> sources;
    for (int k = 0; k < kTabCount; ++k) {
        const TabDefinition &tab = tabs[k];
        if (progress) progress(loadingMessage(tab));
        auto query = std::make_unique<db::Query>("data_base");
        prepareTabQuery(*query, tab);
        bindSearchInputs(*query, tab, inputs);
        query->afterOpen = [&tab](db::Query &q) { applyMoneyFormats(q, tab); };
        query->open();
        sources.push_back(grid::makeQuerySheetSource(*query, columnSpecs(tab), tab.caption));
        queries[k] = std::move(query);
    }
    std::vector<const spreadsheet::SheetSource *> sheets;
    for (const auto &s : sources) sheets.push_back(s.get());
    // Written as the grid export writes: the extension in lower case.
    std::filesystem::path file = target;
    file.replace_extension(isXls ? ".xls" : ".xlsx");
    if (isXls)
        spreadsheet::writeXls(file, sheets);
    else
        spreadsheet::writeXlsx(file, sheets);
}

}  // namespace conferencia::consultation
