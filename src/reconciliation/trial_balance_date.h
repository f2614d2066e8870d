#pragma once
// The day a trial balance file's name says it is of ("balancete-2026-03-31.csv",
// "Balancete 31.03.2026.xlsx"), to warn when it is not the base date: a
// month's finance against another month's ledger shows differences that are
// not errors.

#include <optional>
#include <string_view>

#include "platform/db/date_time.h"

namespace conferencia::reconciliation {

struct NamedDay {
    int year = 0, month = 0, day = 0;
    bool operator==(const NamedDay &) const = default;
};

/// The one calendar day written in the file name (the folders are not
/// read): yyyy-mm-dd or dd-mm-yyyy, with '-', '.', '_' or nothing between
/// the parts; none when there is no such day, or more than one.
std::optional<NamedDay> dayInFileName(std::string_view path);

/// The day the file name gives, when it gives one and it is not `base`.
std::optional<db::DateTime> otherDayInFileName(std::string_view path, db::DateTime base);

}  // namespace conferencia::reconciliation
