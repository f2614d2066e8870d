#pragma once
// The consultation without its window: runs the seven statements as the
// search run does (same binding, same money formats) on the shared
// connection and writes one workbook with a sheet per tab. Qt-free.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "consultation/consultation_tabs.h"
#include "platform/spreadsheet/sheet_source.h"
#include "reconciliation/earlier_items.h"
#include "reconciliation/summary.h"
#include "reconciliation/summary_origin.h"

namespace conferencia::consultation {

/// Told the progress text of each tab before its statement runs.
using ProgressText = std::function<void(const std::string &text)>;

/// A table written to the workbook: its sheet name as asked of the writer,
/// its data rows, and the sheets of the file that hold it (more than one
/// when it is longer than the format's sheet: 65,535 data rows in XLS).
struct WrittenSheet {
    std::string name;
    std::size_t rows = 0;
    std::vector<std::string> fileSheets;
};

/// What exportConsultationWithSummary wrote.
struct SummaryExport {
    reconciliation::Summary summary;
    std::vector<WrittenSheet> sheets;
    /// Items open at the base date issued before the period.
    reconciliation::EarlierItems earlierItems;
};

/// Where the tables go, one after another in tab order, each as soon as its
/// rows are in (a workbook, or a printed document).
class TableSink {
public:
    virtual ~TableSink() = default;
    /// Writes the table; returns the names it got in the file (the sheets
    /// that hold it). May throw: the export then ends with that error.
    virtual std::vector<std::string> addTable(const spreadsheet::SheetSource &table) = 0;
    /// Completes the file after the last table.
    virtual void commit() = 0;
};

/// Runs the tabs on the connection "Data_Base" and writes the workbook:
/// XLSX or XLS by the extension of `target` in any letter case, written
/// under `target` as given (anything else: std::invalid_argument before
/// anything runs). Sheets are named after the tab captions and laid out as a
/// grid export. For XLSX, when the connection is its own login on a database
/// file or server, a second session of that login is opened for the export
/// and two tabs' statements run at once while the sheets are written in tab
/// order; a tab's rows are freed once written. A failure of any statement or
/// of the writing throws (the first failed tab's, in tab order); the target
/// then stays as it was and no partial file is left. Returns the tables
/// written, in order.
std::vector<WrittenSheet> exportConsultation(const SearchInputs &inputs, const std::filesystem::path &target,
                        const ProgressText &progress = {});

/// exportConsultation, and after the seven sheets "Resumo por Conta": the
/// per-account summary of the tabs' rows (collected as each tab is run,
/// before its rows are freed) against `trialBalance`, laid out as the
/// window's summary grid, then its aging, "Vencimentos por Lista" and
/// "Vencimentos por Conta", its "Totais por Natureza", the accounts "Fora da
/// Conferência" and "Origem do Resumo": `origin`'s company and trial balance
/// file with the inputs' period and base date and the check's warning.
/// The check of items issued before the period (earlier_items_check.h) runs
/// on a session of its own while the tabs' statements do, and is awaited
/// before the summary is written (a failing check leaves no file); without
/// a second session it runs before the tabs. Returns the summary, the tables
/// written and what the check found.
SummaryExport exportConsultationWithSummary(const SearchInputs &inputs, const std::filesystem::path &target,
                                            const reconciliation::TrialBalance &trialBalance,
                                            const reconciliation::AccountAssignments &assignments,
                                            const ProgressText &progress = {},
                                            const reconciliation::SummaryOrigin &origin = {});

/// exportConsultation and exportConsultationWithSummary into `sink`, the
/// statements run as for XLSX.
std::vector<WrittenSheet> exportConsultation(const SearchInputs &inputs, TableSink &sink,
                                             const ProgressText &progress = {});
SummaryExport exportConsultationWithSummary(const SearchInputs &inputs, TableSink &sink,
                                            const reconciliation::TrialBalance &trialBalance,
                                            const reconciliation::AccountAssignments &assignments,
                                            const ProgressText &progress = {},
                                            const reconciliation::SummaryOrigin &origin = {});

/// Runs the tabs in order as the export does, without writing anything,
/// handing each tab's open query to `onTab` (with the tab's index) before
/// it is closed.
void runConsultation(const SearchInputs &inputs, const std::function<void(int tab, db::Query &rows)> &onTab,
                     const ProgressText &progress = {});

/// True for ".xls"/".xlsx" in any letter case; `isXls` tells which.
bool spreadsheetExtension(const std::filesystem::path &target, bool &isXls);

}  // namespace conferencia::consultation
