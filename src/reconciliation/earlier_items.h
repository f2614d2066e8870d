#pragma once
// Items open at the base date that were issued before the period's first
// day. The lists take only what was issued within the period while the
// ledger holds every open item, so with such items a consultation cannot
// agree with the trial balance: the summary says so first, with the first
// day that takes them all in.

#include <array>
#include <optional>
#include <string>

#include "platform/db/date_time.h"
#include "reconciliation/finance_lists.h"
#include "reconciliation/money.h"

namespace conferencia::reconciliation {

struct EarlierList {
    long long count = 0;                    // items (list 4: titles)
    Cents value = 0;                        // open value, as the list would show it
    std::optional<db::DateTime> firstDate;  // the earliest date the list's period tests
};

struct EarlierItems {
    /// False until the check ran (a summary without it says nothing).
    bool checked = false;
    std::array<EarlierList, kListCount> lists{};

    long long count() const;
    Cents value() const;
    /// The earliest date of all lists; none when no list has items.
    std::optional<db::DateTime> firstDate() const;
    bool any() const { return count() > 0; }
};

/// "dd/mm/aaaa".
std::string formatDateBr(db::DateTime date);

/// The warning, in Portuguese; empty when there is nothing to tell. Names
/// how many items, of which lists, for how much, and ends with "Use um
/// período a partir de DD/MM/AAAA.".
std::string earlierItemsWarning(const EarlierItems &items, db::DateTime periodStart);

}  // namespace conferencia::reconciliation
