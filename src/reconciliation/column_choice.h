#pragma once
// Which columns of a trial balance file hold what: the account, optionally
// its description, and the balance as one signed column, as debit and
// credit columns, or as a balance with a D/C mark column. Kept as one line
// of text ("cabecalho=1;conta=A;descricao=B;saldo=C") in the settings and in
// the map file of the batch export.

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::reconciliation {

enum class BalanceLayout {
    Signed,       // one column: positive (or marked "D") is a debit balance, negative (or "C") a credit balance
    DebitCredit,  // a debit and a credit column: balance = debit - credit
    WithMark,     // a balance column and a column with "D" or "C"
};

struct ColumnChoice {
    int headerRow = 1;           // rows up to this one are titles, not accounts; 0: no header
    int accountColumn = 1;       // columns count from 1 ("A")
    int descriptionColumn = 0;   // 0: none
    BalanceLayout layout = BalanceLayout::Signed;
    int balanceColumn = 2;       // Signed and WithMark
    int debitColumn = 0;         // DebitCredit
    int creditColumn = 0;        // DebitCredit
    int markColumn = 0;          // WithMark

    bool operator==(const ColumnChoice &) const = default;
};

/// "cabecalho=1;conta=A;descricao=B;saldo=C" (or debito=/credito=, or
/// saldo=/natureza=).
std::string columnChoiceText(const ColumnChoice &choice);

/// Reads the text of columnChoiceText; columns as letters or numbers. On
/// failure std::nullopt and `error` (when given) says why, in Portuguese.
std::optional<ColumnChoice> parseColumnChoice(std::string_view text, std::string *error = nullptr);

/// Empty when the choice can be used; otherwise why not, in Portuguese
/// (a column missing for the layout, the same column twice...).
std::string validateColumnChoice(const ColumnChoice &choice);

}  // namespace conferencia::reconciliation

namespace conferencia::reconciliation {

struct Table;

/// The choice a trial balance's own header suggests, from the first rows
/// of `table` (the dialog's preview): the first row naming an account
/// column ("Conta", "Código", "Classificação") and a balance ("Saldo";
/// among several the current or final one) or debit and credit columns
/// ("Débito", "Crédito"), with "Descrição"/"Nome" and a D/C column ("D/C",
/// "Natureza") when present. std::nullopt when no such row is found.
std::optional<ColumnChoice> guessColumnChoice(const Table &table);

/// Whether the header of `table` still says what `kept` takes: its header
/// row names, at the kept columns, an account ("Conta", "Código",
/// "Classificação"), a balance ("Saldo", or "Débito" and "Crédito") and a
/// D/C mark as the layout needs. A kept choice without a header row matches
/// a file whose header cannot be guessed.
bool headerMatchesChoice(const Table &table, const ColumnChoice &kept);

/// The one rule of the window and the batch export: a kept choice serves
/// while the file's header matches it; a file whose header differs is
/// guessed anew (and the caller tells the columns taken); a header that
/// cannot be guessed leaves the kept choice, else the default.
struct ColumnDecision {
    enum class Source { Kept, Guessed, Default };
    ColumnChoice choice;
    Source source = Source::Default;
    bool keptSetAside = false;  // a kept choice was there and the header differed
};
ColumnDecision decideColumnChoice(const Table &table, const std::optional<ColumnChoice> &kept,
                                  const ColumnChoice &fallback);

}  // namespace conferencia::reconciliation
