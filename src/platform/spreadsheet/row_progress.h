#pragma once
// Counts the data rows written and reports them through the caller's
// progress callback every few thousand rows.

#include <cstddef>
#include <filesystem>

#include "platform/spreadsheet/write_options.h"

namespace conferencia::spreadsheet {

class RowProgress {
public:
    RowProgress(std::filesystem::path target, const ProgressCallback &callback, std::size_t total, std::size_t interval);

    /// One more data row written. Throws SpreadsheetError (cancelled) when
    /// the callback asks to stop.
    void rowWritten() {
        if (++written_ == nextReport_) report();
    }
    /// Reports the final count; may still cancel.
    void finish();

private:
    void report();

    std::filesystem::path target_;
    const ProgressCallback &callback_;
    std::size_t total_;
    std::size_t interval_;
    std::size_t written_ = 0;
    std::size_t nextReport_;
};

}  // namespace conferencia::spreadsheet
