#pragma once
// The seven lists of the consultation as the reconciliation reads them:
// which result field holds the open value, which holds the ledger account
// (lists 1, 2 and 4) and which lists the user assigns to one account
// instead (3, 5, 6 and 7), and the natural side of each.

#include <array>
#include <string>

namespace conferencia::reconciliation {

inline constexpr int kListCount = 7;

/// The side on which an account of the list naturally holds its balance.
enum class NaturalSide { Debit, Credit };

struct FinanceList {
    int number;                   // 1..7, the tab's position
    const char *caption;          // the tab's caption, UTF-8
    const char *shortCaption;     // column caption of the summary
    const char *valueField;       // open value of the row, upper case
    const char *accountField;     // ledger account of the row; nullptr: assigned by the user
    const char *descriptionField; // the account's description in the row; nullptr: none
    NaturalSide side;
    /// The date the aging counts the days from: the due date where the list
    /// has one, else the item's own date (the bulletin's, the return note's
    /// issue date, the bank movement's).
    const char *agingDateField;
    bool agingByDueDate;          // false: agingDateField is not a due date
    /// The receivable title's key, for meeting the refunds of list 5 with
    /// the titles of lists 1 and 2; nullptr for the other lists.
    const char *receivableKeyField;
};

/// The lists in tab order; index k holds list k + 1.
const std::array<FinanceList, kListCount> &financeLists();

/// The list numbered `number` (1..7); std::out_of_range otherwise.
const FinanceList &financeList(int number);

/// The list's caption as a sentence or a row names it: the tab's caption
/// with its double blank ("Devolução  Vendas") as one.
std::string listName(const FinanceList &list);

/// True for the lists without an account column (3, 5, 6, 7).
bool takesAssignedAccount(int number);

/// The rule by which finance and ledger are compared, in the user's words
/// (the summary's tooltip and the README say the same).
std::string naturalSignRule();

/// How a refund of list 5 meets its title on lists 1 and 2, in the user's
/// words (tooltip and README).
std::string refundRule();

/// Which date places each list's items by days past due, in the user's words.
std::string agingRule();

}  // namespace conferencia::reconciliation
