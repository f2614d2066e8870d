#pragma once
// FormatoData, the library-wide short date format: "dd/mm/yyyy" with the
// "/" standing for the date separator of the user's regional settings. It
// holds inside the library only.

#include <string>

#include "platform/db/date_time.h"
#include "platform/db/value.h"

namespace conferencia::shell {

/// The pattern for a separator: "dd/mm/yyyy", "dd.mm.yyyy", ...
std::string formatoDataFor(char dateSeparator);

/// The date separator of the regional settings (the first character of the
/// short date format that is not part of a field); "/" when there is none.
char regionalDateSeparator();

/// A date as text by a pattern of "dd", "mm" and "yyyy" fields; every other
/// character is copied. The time of day is ignored.
std::string formatDate(db::DateTime value, const std::string &pattern);

/// The pattern currently in force ("dd/mm/yyyy" before start-up).
const std::string &FormatoData();

/// Sets FormatoData and makes it the database layer's date text: dates by
/// the pattern, date-times the same followed by " hh:mm:ss" when they carry
/// a time of day.
void setFormatoData(const std::string &pattern);

}  // namespace conferencia::shell
