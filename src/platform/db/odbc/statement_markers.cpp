/*
 * Rewrites a statement so that each recognised place becomes "?", and lists beside the text the
 * name bound at each one. One function splices at the offsets findParameterPlaces gives; the other
 * scans the text itself, copying quoted parts and comments whole. Names are appended in the order
 * of the markers, so a name used at two places is listed twice.
 */
#include "statement_markers.h"

#include "platform/db/connection_params.h"
#include "platform/db/sql_parameters.h"

namespace conferencia::db::odbc {

MarkedStatement markNamedPlaces(std::string_view statement) {
    MarkedStatement out;
    size_t copied = 0;
    for (const auto &place : findParameterPlaces(statement)) {
        out.text.append(statement.substr(copied, place.offset - copied));
        out.text += '?';
        out.placeNames.push_back(toLowerAscii(place.name));
        // Copying resumes after the colon and the name: in "a = :id" the offset is 4 and the name
        // has 2 characters, so it resumes at 7.
        copied = place.offset + 1 + place.name.size();
    }
    out.text.append(statement.substr(copied));
    return out;
}

MarkedStatement markNumberedPlaces(std::string_view statement, const std::vector<std::string> &names) {
    MarkedStatement out;
    out.text.reserve(statement.size());
    const size_t n = statement.size();
    size_t i = 0;
    auto copyUntil = [&](size_t end) {
        out.text.append(statement.substr(i, end - i));
        i = end;
    };
    while (i < n) {
        const char c = statement[i];
        if (c == '\'' || c == '"') {
            size_t end = i + 1;
            while (end < n) {
                if (statement[end] == c) {
                    // A doubled quote is part of the literal, so the scan goes on past both;
                    // ending there would expose a "?1" later in the literal as a place.
                    if (end + 1 < n && statement[end + 1] == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            copyUntil(end < n ? end + 1 : n);
        } else if (c == '-' && i + 1 < n && statement[i + 1] == '-') {
            const size_t end = statement.find('\n', i);
            copyUntil(end == std::string_view::npos ? n : end);
        } else if (c == '/' && i + 1 < n && statement[i + 1] == '*') {
            const size_t end = statement.find("*/", i + 2);
            copyUntil(end == std::string_view::npos ? n : end + 2);
        } else if (c == '?' && i + 1 < n && statement[i + 1] >= '0' && statement[i + 1] <= '9') {
            size_t end = i + 1;
            size_t number = 0;
            while (end < n && statement[end] >= '0' && statement[end] <= '9')
                number = number * 10 + static_cast<size_t>(statement[end++] - '0');
            // The digits were read to their end first, so "?12" is never taken as "?1". Numbers
            // count from 1: with two names, "?2" binds names[1], while "?0" and "?3" are copied
            // unchanged.
            if (number >= 1 && number <= names.size()) {
                out.text += '?';
                out.placeNames.push_back(names[number - 1]);
                i = end;
            } else {
                copyUntil(end);
            }
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

}  // namespace conferencia::db::odbc
