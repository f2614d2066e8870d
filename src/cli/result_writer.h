#pragma once
// What prints one statement's result: told the columns, then each row, then
// finish() once the rows are over.

#include <ostream>
#include <stdexcept>

#include "platform/db/forward_row.h"

namespace conferencia::cli {

/// The output cannot take more (its reader left, the disk is full); what()
/// says why in the user's words.
struct OutputError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// OutputError when a write to `out` failed: every writer checks after each
/// row, so a reader that left (`| head`, SIGPIPE ignored) ends the work.
void checkWritten(std::ostream &out);

class ResultWriter : public db::RowReceiver {
public:
    /// Writes what is left once every row has come (the header of a result
    /// without rows, a table's frame).
    virtual void finish() = 0;
};

}  // namespace conferencia::cli
