// Fuzz target: a trial balance workbook, read as XLSX (our ZIP reader over
// zlib and the sheet XML) and as XLS (compound file and BIFF8 records).
// A damaged file must be refused with TableFileError; every cell read is
// well-formed UTF-8, inside the sheet and in column order, rows in order;
// nothing may crash, nor take much more memory than the file's size allows.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/utf8.h"
#include "reconciliation/table_readers.h"

using namespace conferencia::reconciliation;

namespace {

void requireUtf8(const Table &table) {
    int line = 0;
    for (const TableRow &row : table.rows) {
        if (row.line <= line || row.line > 1048576) std::abort();
        line = row.line;
        int column = 0;
        for (const TableCell &cell : row.cells) {
            if (cell.column <= column || cell.column > 16384) std::abort();
            column = cell.column;
            if (!conferencia::text::isValidUtf8(cell.text)) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        requireUtf8(parseXlsx(bytes, 0));
    } catch (const TableFileError &) {
    }
    try {
        requireUtf8(parseXls(bytes, 0));
    } catch (const TableFileError &) {
    }
    return 0;
}
