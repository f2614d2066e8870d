#pragma once
// Amounts as Brazilian trial balances write them: "1.234,56", "1234,56",
// "-1.234,56", "(1.234,56)", "1.234,56 D", "1.234,56C", "R$ 1.234,56", and
// numbers a spreadsheet cell holds as "1234.56".

#include <optional>
#include <string_view>

#include "reconciliation/money.h"

namespace conferencia::reconciliation {

/// A debit/credit mark written after (or before) the amount, or in a column
/// of its own.
enum class BalanceMark { None, Debit, Credit };

struct ParsedAmount {
    Cents cents = 0;                       // sign as written: parentheses and "-" make it negative
    BalanceMark mark = BalanceMark::None;  // a "D"/"C" written with the amount
};

/// The amount of `text`, or std::nullopt when it is not one (empty text is
/// not an amount either). A comma is the decimal separator when present;
/// without a comma a dot followed by exactly three digits groups thousands
/// ("1.234") and any other single dot is a decimal point ("1234.5").
/// More than two decimals are rounded half away from zero to the cent.
std::optional<ParsedAmount> parseAmount(std::string_view text);

/// "D", "C", "Débito", "Crédito", "DEB", "CRED" in any letter case;
/// std::nullopt otherwise (and for empty text).
std::optional<BalanceMark> parseMark(std::string_view text);

}  // namespace conferencia::reconciliation
