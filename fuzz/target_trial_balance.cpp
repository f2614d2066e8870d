// Fuzz target: a trial balance file as CSV text, read with each balance
// layout. Unreadable lines must become listed problems; an unclosed quote
// may refuse the file with an exception; every cell read is well-formed
// UTF-8 (Windows-1252 converted); nothing may crash.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "platform/text/utf8.h"
#include "reconciliation/trial_balance.h"

using namespace conferencia::reconciliation;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    try {
        const Table table = parseCsv(bytes);
        for (const TableRow &row : table.rows)
            for (const TableCell &cell : row.cells)
                if (!conferencia::text::isValidUtf8(cell.text)) std::abort();
        ColumnChoice signedBalance;
        signedBalance.descriptionColumn = 2;
        signedBalance.balanceColumn = 3;
        ColumnChoice debitCredit = signedBalance;
        debitCredit.layout = BalanceLayout::DebitCredit;
        debitCredit.debitColumn = 3;
        debitCredit.creditColumn = 4;
        ColumnChoice withMark = signedBalance;
        withMark.layout = BalanceLayout::WithMark;
        withMark.markColumn = 4;
        for (const ColumnChoice &choice : {signedBalance, debitCredit, withMark}) {
            const TrialBalance tb = readTrialBalance(table, choice);
            for (const ImportProblem &p : tb.problems) (void)problemText(p);
        }
    } catch (const TableFileError &) {
        // Refused with a message: a fine answer.
    }
    return 0;
}
