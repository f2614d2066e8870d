// Fuzz target: a trial balance workbook, read as XLSX (our ZIP reader over
// zlib and the sheet XML) and as XLS (compound file and BIFF8 records).
// A damaged file must be refused with TableFileError; nothing may crash.

#include <cstdint>
#include <string_view>

#include "reconciliation/table_readers.h"

using namespace conferencia::reconciliation;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        (void)parseXlsx(bytes, 0);
    } catch (const TableFileError &) {
    }
    try {
        (void)parseXls(bytes, 0);
    } catch (const TableFileError &) {
    }
    return 0;
}
