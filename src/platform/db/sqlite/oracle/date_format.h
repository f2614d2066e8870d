#pragma once
// Dates as the embedded database stores them ("YYYY-MM-DD HH:MM:SS") and
// Oracle's date format models (DD/MM/YYYY HH24:MI:SS and the like).

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::oracle {

struct DateTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

/// Reads the stored form; a date alone ("YYYY-MM-DD") has time 00:00:00.
/// Empty optional when `text` is not a valid date in that form.
std::optional<DateTimeFields> parseStoredDate(std::string_view text);

/// The stored form "YYYY-MM-DD HH:MM:SS".
std::string storedDate(const DateTimeFields &f);

/// Formats with a model made of YYYY, YY, MM, DD, HH24, HH, HH12, MI, SS,
/// AM/PM, punctuation, blanks and "quoted text" (letters case-insensitive).
/// Empty optional for an element outside that set.
std::optional<std::string> formatDate(const DateTimeFields &f, std::string_view model);

/// Reads `text` by the same models; punctuation in the text matches any
/// punctuation of the model. Empty optional when the text does not fit the
/// model or names no valid date. `badModel` is set when the model itself has
/// an unknown element.
std::optional<DateTimeFields> parseDate(std::string_view text, std::string_view model, bool &badModel);

}  // namespace conferencia::oracle
