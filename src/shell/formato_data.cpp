/*
 * Keeps one date pattern for the process and writes day counts as text by it.
 * regionalDateSeparator() finds a separator and formatoDataFor() builds a pattern around one.
 * setFormatoData() stores a pattern and installs a formatter in the db layer that follows it;
 * before that, FormatoData() returns dd/mm/yyyy.
 */
#include "shell/formato_data.h"

#include <QLocale>

#include <cstdio>

#include "platform/db/query.h"

namespace conferencia::shell {

namespace {
std::string &currentPattern() {
    static std::string pattern = "dd/mm/yyyy";
    return pattern;
}

std::string twoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}
}  // namespace

std::string formatoDataFor(char dateSeparator) {
    const std::string separator(1, dateSeparator);
    return "dd" + separator + "mm" + separator + "yyyy";
}

char regionalDateSeparator() {
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    bool quoted = false;
    // Single quotes enclose literal text in a Qt format, so nothing inside them counts. "dd.MM.yy"
    // gives '.'.
    for (const QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && !c.isLetter() && c.unicode() < 128 && c != u' ') return static_cast<char>(c.unicode());
    }
    return '/';
}

std::string formatDate(db::DateTime value, const std::string &pattern) {
    const db::CivilDateTime civil = db::toCivil(db::datePart(value));
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        // "mm" is the month here, and unmatched characters are copied: 5 March 2024 under
        // "dd/mm/yyyy" gives "05/03/2024".
        if (pattern.compare(i, 4, "yyyy") == 0) {
            char year[16];
            std::snprintf(year, sizeof year, "%04d", civil.year);
            text += year;
            i += 4;
        } else if (pattern.compare(i, 2, "dd") == 0) {
            text += twoDigits(civil.day);
            i += 2;
        } else if (pattern.compare(i, 2, "mm") == 0) {
            text += twoDigits(civil.month);
            i += 2;
        } else {
            text += pattern[i++];
        }
    }
    return text;
}

const std::string &FormatoData() { return currentPattern(); }

void setFormatoData(const std::string &pattern) {
    currentPattern() = pattern;
    // The formatter holds its own copy of the pattern, so both change only together, through this
    // function.
    db::setDateTextFormatter([pattern](db::DateTime value, db::FieldType type) {
        std::string text = formatDate(value, pattern);
        const db::CivilDateTime civil = db::toCivil(value);
        // A DateTime at exactly midnight shows its date alone; 14:05:00 appends " 14:05:00".
        if (type == db::FieldType::DateTime && (civil.hour || civil.minute || civil.second))
            text += " " + twoDigits(civil.hour) + ":" + twoDigits(civil.minute) + ":" + twoDigits(civil.second);
        return text;
    });
}

}  // namespace conferencia::shell
