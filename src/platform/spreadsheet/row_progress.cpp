#include "platform/spreadsheet/row_progress.h"

#include <limits>

#include "platform/spreadsheet/spreadsheet_error.h"

namespace conferencia::spreadsheet {

RowProgress::RowProgress(std::filesystem::path target, const ProgressCallback &callback, std::size_t total,
                         std::size_t interval)
    : target_(std::move(target)),
      callback_(callback),
      total_(total),
      interval_(interval == 0 ? 1 : interval),
      nextReport_(callback ? interval_ : std::numeric_limits<std::size_t>::max()) {}

void RowProgress::report() {
    nextReport_ += interval_;
    if (!callback_(written_, total_)) throw SpreadsheetError(target_, "a exportação foi cancelada", true);
}

void RowProgress::finish() {
    if (callback_ && !callback_(written_, total_)) throw SpreadsheetError(target_, "a exportação foi cancelada", true);
}

}  // namespace conferencia::spreadsheet
