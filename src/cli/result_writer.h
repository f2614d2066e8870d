#pragma once
// What prints one statement's result: told the columns, then each row, then
// finish() once the rows are over.

#include "platform/db/forward_row.h"

namespace conferencia::cli {

class ResultWriter : public db::RowReceiver {
public:
    /// Writes what is left once every row has come (the header of a result
    /// without rows, a table's frame).
    virtual void finish() = 0;
};

}  // namespace conferencia::cli
