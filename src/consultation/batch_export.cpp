#include "consultation/batch_export.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "consultation/earlier_items_check.h"
#include "consultation/tab_pipeline.h"
#include "platform/db/database.h"
#include "platform/grid/table_sheet_source.h"
#include "platform/db/query.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "reconciliation/aging_table.h"
#include "reconciliation/summary_origin.h"
#include "reconciliation/summary_side_tables.h"
#include "reconciliation/summary_table.h"

namespace conferencia::consultation {
namespace {

// What the summary's sheets need: the lists' rows as each tab is run, and
// the ledger side. The summary comes first, then its aging by list and by
// account.
struct SummaryRequest {
    const reconciliation::TrialBalance &trialBalance;
    const reconciliation::AccountAssignments &assignments;
    reconciliation::SummaryBuilder builder{};
    reconciliation::Summary summary{};
    db::Query query{""};  // opened on the summary's rows; no connection
    db::Query agingByList{""};
    db::Query agingByAccount{""};
    db::Query sideTotals{""};
    db::Query outside{""};
    db::Query originQuery{""};
    reconciliation::SummaryOrigin origin{};
    std::vector<std::unique_ptr<spreadsheet::SheetSource>> sheets{};
    /// Waits for the check of items issued before the period when it runs
    /// beside the tabs, and puts what it found in `origin.earlier`; throws
    /// its failure. Empty when it ran before the tabs.
    std::function<void()> awaitEarlierItems{};

    void collect(int tab, const TabResult &result) { builder.addList(tab + 1, result.query->rows()); }
    std::vector<const spreadsheet::SheetSource *> finish() {
        if (awaitEarlierItems) awaitEarlierItems();
        summary = builder.build(assignments, &trialBalance);
        reconciliation::openSummary(query, summary);
        reconciliation::openAgingByList(agingByList, summary);
        reconciliation::openAgingByAccount(agingByAccount, summary);
        reconciliation::openSideTotals(sideTotals, summary);
        reconciliation::openOutside(outside, summary);
        reconciliation::openOrigin(originQuery, origin, summary);
        sheets.push_back(grid::makeQuerySheetSource(query, reconciliation::summaryColumns(), reconciliation::kSummaryCaption));
        sheets.push_back(grid::makeQuerySheetSource(agingByList, reconciliation::agingByListColumns(),
                                                    reconciliation::kAgingByListCaption));
        sheets.push_back(grid::makeQuerySheetSource(agingByAccount, reconciliation::agingByAccountColumns(),
                                                    reconciliation::kAgingByAccountCaption));
        sheets.push_back(grid::makeQuerySheetSource(sideTotals, reconciliation::sideTotalsColumns(),
                                                    reconciliation::kSideTotalsCaption));
        sheets.push_back(grid::makeQuerySheetSource(outside, reconciliation::outsideColumns(),
                                                    reconciliation::kOutsideCaption));
        sheets.push_back(grid::makeQuerySheetSource(originQuery, reconciliation::originColumns(),
                                                    reconciliation::kOriginCaption));
        std::vector<const spreadsheet::SheetSource *> made;
        for (const auto &sheet : sheets) made.push_back(sheet.get());
        return made;
    }
};

WrittenSheet writtenSheet(const spreadsheet::SheetSource &sheet, std::vector<std::string> fileSheets) {
    return {sheet.sheetName(), sheet.rowCount(), std::move(fileSheets)};
}

// The connection the statements run on, as the search run uses it.
constexpr const char *kConnection = "data_base";
// A second session of its login, for the export alone.
constexpr const char *kSecondSession = "data_base (exportação)";
// Another, for the check of items issued before the period beside the tabs.
constexpr const char *kCheckSession = "data_base (itens anteriores)";

// A second session of the shared connection's own login, when it has one
// that reaches the same data; nullptr otherwise (a host's connection, a
// private in-memory database) or when the second login fails, which is
// told and only costs time.
std::unique_ptr<db::Database> secondSession(const ProgressText &progress, const char *name = kSecondSession) {
    db::Database *shared = db::Database::find(kConnection);
    if (!shared) return nullptr;
    shared->connection();  // logs in first, as the first statement would
    try {
        return shared->openSecondSession(name);
    } catch (const std::exception &e) {
        if (progress) progress(std::string("segunda sessão indisponível, as consultas seguem uma a uma: ") + e.what());
        return nullptr;
    }
}

// XLSX: the statements run on two sessions at once when the login allows
// a second one (else on the shared connection alone), while this thread
// writes the sheets in tab order as they arrive and frees each once written.
void exportOverlapped(const SearchInputs &inputs, TableSink &book, const ProgressText &progress,
                      SummaryRequest *summary, std::vector<WrittenSheet> &writtenSheets) {
    const std::unique_ptr<db::Database> second = secondSession(progress);
    std::vector<std::string> sessions{kConnection};
    if (second) sessions.push_back(second->name());
    {
        TabPipeline pipeline(inputs, sessions, progress);
        for (int k = 0; k < kTabCount; ++k) {
            const TabResult tab = pipeline.next();
            if (summary) summary->collect(k, tab);
            writtenSheets.push_back(writtenSheet(*tab.sheet, book.addTable(*tab.sheet)));
        }
    }
    if (summary)
        for (const spreadsheet::SheetSource *sheet : summary->finish())
            writtenSheets.push_back(writtenSheet(*sheet, book.addTable(*sheet)));
    book.commit();
}

class XlsxSink : public TableSink {
public:
    explicit XlsxSink(const std::filesystem::path &file) : book_(file) {}
    std::vector<std::string> addTable(const spreadsheet::SheetSource &table) override { return book_.addTable(table); }
    void commit() override { book_.commit(); }

private:
    spreadsheet::XlsxWorkbookWriter book_;
};

void exportXlsxOverlapped(const SearchInputs &inputs, const std::filesystem::path &file, const ProgressText &progress,
                          SummaryRequest *summary, std::vector<WrittenSheet> &writtenSheets) {
    XlsxSink book(file);
    exportOverlapped(inputs, book, progress, summary, writtenSheets);
}

void exportXls(const SearchInputs &inputs, const std::filesystem::path &file, const ProgressText &progress,
               SummaryRequest *summary, std::vector<WrittenSheet> &writtenSheets) {
    const auto &tabs = consultationTabs();
    std::array<TabResult, kTabCount> results;
    std::vector<const spreadsheet::SheetSource *> sheets;
    for (int k = 0; k < kTabCount; ++k) {
        results[k] = runTab(tabs[k], inputs, kConnection, progress);
        if (summary) summary->collect(k, results[k]);
        sheets.push_back(results[k].sheet.get());
    }
    if (summary)
        for (const spreadsheet::SheetSource *sheet : summary->finish()) sheets.push_back(sheet);
    spreadsheet::writeXls(file, sheets);
    std::vector<std::vector<std::string>> fileSheets(sheets.size());
    for (const spreadsheet::SheetPart &part : spreadsheet::planXlsSheets(sheets)) fileSheets[part.source].push_back(part.name);
    for (std::size_t i = 0; i < sheets.size(); ++i) writtenSheets.push_back(writtenSheet(*sheets[i], std::move(fileSheets[i])));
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
        TabResult result = runTab(tabs[k], inputs, kConnection, progress);
        onTab(k, *result.query);
    }
}

std::vector<WrittenSheet> exportConsultation(const SearchInputs &inputs, const std::filesystem::path &target,
                                             const ProgressText &progress) {
    return exportTo(inputs, target, progress, nullptr);
}

namespace {

// The eighth sheet's export: the check of items issued before the period
// runs first (a failing check writes nothing, as a failing tab), then
// `write` puts the lists and the summary where they go.
SummaryExport exportWithSummary(const SearchInputs &inputs, const reconciliation::TrialBalance &trialBalance,
                                const reconciliation::AccountAssignments &assignments, const ProgressText &progress,
                                const reconciliation::SummaryOrigin &origin,
                                const std::function<std::vector<WrittenSheet>(SummaryRequest &)> &write) {
    SummaryRequest summary{trialBalance, assignments};
    summary.builder.setBaseDate(inputs.dataBase);
    summary.origin = origin;
    summary.origin.periodStart = inputs.dataInicial;
    summary.origin.periodEnd = inputs.dataFinal;
    summary.origin.baseDate = inputs.dataBase;
    if (summary.origin.companyCode == 0) summary.origin.companyCode = static_cast<long long>(inputs.codigoEmpresa);
    if (progress) progress("verificando itens abertos emitidos antes do período");
    // On a session of its own the check runs while the tabs' statements do,
    // and is awaited before the summary is written: a failing check still
    // leaves no file. Without a second session it runs first, on the shared one.
    std::unique_ptr<db::Database> checkSession = secondSession(progress, kCheckSession);
    if (!checkSession) {
        summary.origin.earlier = findEarlierItems(inputs, kConnection);
        std::vector<WrittenSheet> sheets = write(summary);
        return {std::move(summary.summary), std::move(sheets), summary.origin.earlier};
    }
    reconciliation::EarlierItems found;
    std::exception_ptr failure;
    std::thread check([&found, &failure, &inputs, name = checkSession->name()] {
        try {
            found = findEarlierItems(inputs, name);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // However the export ends, the check ends before its session goes.
    struct JoinCheck {
        std::thread &thread;
        db::Database &session;
        ~JoinCheck() {
            if (!thread.joinable()) return;
            session.interrupt();
            thread.join();
        }
    } joinCheck{check, *checkSession};
    summary.awaitEarlierItems = [&] {
        check.join();
        if (failure) std::rethrow_exception(failure);
        summary.origin.earlier = found;
    };
    std::vector<WrittenSheet> sheets = write(summary);
    return {std::move(summary.summary), std::move(sheets), summary.origin.earlier};
}

}  // namespace

SummaryExport exportConsultationWithSummary(const SearchInputs &inputs, const std::filesystem::path &target,
                                            const reconciliation::TrialBalance &trialBalance,
                                            const reconciliation::AccountAssignments &assignments,
                                            const ProgressText &progress,
                                            const reconciliation::SummaryOrigin &origin) {
    return exportWithSummary(inputs, trialBalance, assignments, progress, origin,
                             [&](SummaryRequest &summary) { return exportTo(inputs, target, progress, &summary); });
}

std::vector<WrittenSheet> exportConsultation(const SearchInputs &inputs, TableSink &sink, const ProgressText &progress) {
    std::vector<WrittenSheet> sheets;
    exportOverlapped(inputs, sink, progress, nullptr, sheets);
    return sheets;
}

SummaryExport exportConsultationWithSummary(const SearchInputs &inputs, TableSink &sink,
                                            const reconciliation::TrialBalance &trialBalance,
                                            const reconciliation::AccountAssignments &assignments,
                                            const ProgressText &progress,
                                            const reconciliation::SummaryOrigin &origin) {
    return exportWithSummary(inputs, trialBalance, assignments, progress, origin, [&](SummaryRequest &summary) {
        std::vector<WrittenSheet> sheets;
        exportOverlapped(inputs, sink, progress, &summary, sheets);
        return sheets;
    });
}

}  // namespace conferencia::consultation
