#include "consultation/batch_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <future>
#include <memory>
#include <stdexcept>

#include "platform/grid/table_sheet_source.h"
#include "platform/db/query.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "reconciliation/summary_table.h"

namespace conferencia::consultation {
namespace {

// One tab's statement, run, with its rows as a sheet.
struct TabResult {
    std::unique_ptr<db::Query> query;
    std::unique_ptr<spreadsheet::SheetSource> sheet;
};

// What the eighth sheet needs: the lists' rows as each tab is run, and
// the ledger side.
struct SummaryRequest {
    const reconciliation::TrialBalance &trialBalance;
    const reconciliation::AccountAssignments &assignments;
    reconciliation::SummaryBuilder builder{};
    reconciliation::Summary summary{};
    db::Query query{""};  // opened on the summary's rows; no connection
    std::unique_ptr<spreadsheet::SheetSource> sheet{};

    void collect(int tab, const TabResult &result) { builder.addList(tab + 1, result.query->rows()); }
    const spreadsheet::SheetSource &finish() {
        summary = builder.build(assignments, &trialBalance);
        reconciliation::openSummary(query, summary);
        sheet = grid::makeQuerySheetSource(query, reconciliation::summaryColumns(), reconciliation::kSummaryCaption);
        return *sheet;
    }
};

WrittenSheet writtenSheet(const spreadsheet::SheetSource &sheet) { return {sheet.sheetName(), sheet.rowCount()}; }

TabResult runTab(const TabDefinition &tab, const SearchInputs &inputs, const ProgressText &progress) {
    if (progress) progress(loadingMessage(tab));
    TabResult result;
    result.query = std::make_unique<db::Query>("data_base");
    prepareTabQuery(*result.query, tab);
    bindSearchInputs(*result.query, tab, inputs);
    result.query->afterOpen = [&tab](db::Query &q) { applyMoneyFormats(q, tab); };
    result.query->open();
    result.sheet = grid::makeQuerySheetSource(*result.query, columnSpecs(tab), tab.caption);
    return result;
}

// XLSX: tab k's sheet is written on a second thread while tab k+1's
// statement runs on this one. The connection is only used here; the writer
// reads rows already fetched. At most two tabs are held at a time, and each
// is freed here once written.
void exportXlsxOverlapped(const SearchInputs &inputs, const std::filesystem::path &file, const ProgressText &progress,
                          SummaryRequest *summary, std::vector<WrittenSheet> &writtenSheets) {
    const auto &tabs = consultationTabs();
    spreadsheet::XlsxWorkbookWriter book(file);
    TabResult written;
    std::future<void> writing;  // declared last: waited for before the tab and the book go
    for (int k = 0; k < kTabCount; ++k) {
        TabResult next = runTab(tabs[k], inputs, progress);
        if (summary) summary->collect(k, next);
        writtenSheets.push_back(writtenSheet(*next.sheet));
        if (writing.valid()) writing.get();
        written = std::move(next);
        writing = std::async(std::launch::async, [&book, sheet = written.sheet.get()] { book.addTable(*sheet); });
    }
    writing.get();
    written = {};
    if (summary) {
        book.addTable(summary->finish());
        writtenSheets.push_back(writtenSheet(*summary->sheet));
    }
    book.commit();
}

void exportXls(const SearchInputs &inputs, const std::filesystem::path &file, const ProgressText &progress,
               SummaryRequest *summary, std::vector<WrittenSheet> &writtenSheets) {
    const auto &tabs = consultationTabs();
    std::array<TabResult, kTabCount> results;
    std::vector<const spreadsheet::SheetSource *> sheets;
    for (int k = 0; k < kTabCount; ++k) {
        results[k] = runTab(tabs[k], inputs, progress);
        if (summary) summary->collect(k, results[k]);
        sheets.push_back(results[k].sheet.get());
    }
    if (summary) sheets.push_back(&summary->finish());
    spreadsheet::writeXls(file, sheets);
    for (const spreadsheet::SheetSource *sheet : sheets) writtenSheets.push_back(writtenSheet(*sheet));
}

}  // namespace

bool spreadsheetExtension(const std::filesystem::path &target, bool &isXls) {
    std::string ext = target.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    isXls = ext == ".XLS";
    return isXls || ext == ".XLSX";
}

namespace {

std::vector<WrittenSheet> exportTo(const SearchInputs &inputs, const std::filesystem::path &target,
                                   const ProgressText &progress, SummaryRequest *summary) {
    bool isXls = false;
    if (!spreadsheetExtension(target, isXls))
        throw std::invalid_argument("Extensão de arquivo não suportada! (" + target.string() + ")");
    // Written under the name as given: a script that names NOV.XLSX finds it.
    std::vector<WrittenSheet> sheets;
    if (isXls)
        exportXls(inputs, target, progress, summary, sheets);
    else
        exportXlsxOverlapped(inputs, target, progress, summary, sheets);
    return sheets;
}

}  // namespace

void runConsultation(const SearchInputs &inputs, const std::function<void(int tab, db::Query &rows)> &onTab,
                     const ProgressText &progress) {
    const auto &tabs = consultationTabs();
    for (int k = 0; k < kTabCount; ++k) {
        TabResult result = runTab(tabs[k], inputs, progress);
        onTab(k, *result.query);
    }
}

std::vector<WrittenSheet> exportConsultation(const SearchInputs &inputs, const std::filesystem::path &target,
                                             const ProgressText &progress) {
    return exportTo(inputs, target, progress, nullptr);
}

SummaryExport exportConsultationWithSummary(const SearchInputs &inputs, const std::filesystem::path &target,
                                            const reconciliation::TrialBalance &trialBalance,
                                            const reconciliation::AccountAssignments &assignments,
                                            const ProgressText &progress) {
    SummaryRequest summary{trialBalance, assignments};
    std::vector<WrittenSheet> sheets = exportTo(inputs, target, progress, &summary);
    return {std::move(summary.summary), std::move(sheets)};
}

}  // namespace conferencia::consultation
