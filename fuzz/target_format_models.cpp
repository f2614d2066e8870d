// Fuzz target: a format model of TO_CHAR / TO_DATE / TO_NUMBER (the input's
// first line) and a text to read by it (the rest), as a statement hands them
// over: number models taken apart, written with and read back, date models
// written with and read by, in both date languages. Oracle's error for a bad
// model or text is a fine answer; a crash, a sanitizer report or a date
// outside the calendar is not.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/db/oracle/date_format.h"
#include "platform/db/oracle/number_picture.h"

using namespace conferencia::oracle;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view model = input.substr(0, newline);
    const std::string_view text = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    std::string error;
    if (const auto number = parseNumberModel(model, error)) {
        const NumberCharacters chars{',', '.', "AusDollars", "BRL", "Cr$"};
        for (double v : {0.0, -1.5, 123.456, 255.0, 4000.0, 1e125, -1e-120, 0.5, 1e308, HUGE_VAL})
            (void)formatNumber(v, *number, chars);
        (void)refusedForWriting(*number, model);
        (void)readNumber(text, *number, chars);
        (void)readNumber(text, *number, NumberCharacters{});
    }

    const DateTimeFields today{2027, 1, 2, 21, 30, 0};
    for (DateLanguage language : {DateLanguage::American, DateLanguage::BrazilianPortuguese}) {
        for (const DateTimeFields &d : {DateTimeFields{1, 1, 1, 0, 0, 0}, DateTimeFields{2024, 12, 30, 13, 7, 9},
                                        DateTimeFields{9999, 12, 31, 23, 59, 59}})
            (void)formatDate(d, model, language, error);
        if (const auto read = parseDate(text, model, language, today, error)) {
            // What TO_DATE accepts is a date of the calendar.
            if (!parseStoredDate(storedDate(*read))) std::abort();
        }
    }
    return 0;
}
