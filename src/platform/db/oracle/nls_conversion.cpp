// TO_CHAR, TO_DATE and TO_NUMBER as the session's NLS settings make them,
// and ORA_NLS_SET, which changes those settings.

#include <cmath>
#include <ctime>

#include "platform/db/db_error.h"
#include "platform/db/oracle/nls_settings.h"
#include "platform/db/oracle/number_format.h"
#include "platform/db/oracle/number_precision.h"
#include "platform/db/oracle/number_picture.h"
#include "platform/db/oracle/sqlite_values.h"

namespace conferencia::oracle {
namespace {

constexpr const char *kInvalidNumber = "ORA-01722: invalid number";

std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string_view trimmedView(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

void resultText(sqlite3_context *ctx, const std::string &s) {
    if (s.empty()) sqlite3_result_null(ctx);
    else sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context *ctx, const std::string &message) {
    sqlite3_result_error(ctx, message.c_str(), static_cast<int>(message.size()));
}

void resultNumber(sqlite3_context *ctx, double n) {
    const double whole = std::trunc(n);
    if (whole == n && std::fabs(whole) < 9.0e15) sqlite3_result_int64(ctx, static_cast<long long>(whole));
    else sqlite3_result_double(ctx, n);
}

// The settings of a call: the session's, changed by an NLS argument.
bool callSettings(sqlite3_context *ctx, int argc, sqlite3_value **argv, NlsSettings &settings) {
    settings = nlsOf(ctx);
    if (argc < 3) return true;
    if (auto error = settings.applyArgument(textOf(argv[2]))) {
        resultError(ctx, *error);
        return false;
    }
    return true;
}

// A number picture written with G and D uses the session's characters.
bool usesNlsCharacters(std::string_view picture) {
    for (char c : picture)
        if (c == 'G' || c == 'g' || c == 'D' || c == 'd') return true;
    return false;
}

// A text read by a number picture: group characters where the picture has
// them, its decimal character, a currency sign, a trailing MI or <> for PR.
std::optional<double> parsePictureNumber(std::string_view text, std::string_view picture, const NlsSettings &nls) {
    const std::string upper = upperAscii(picture);
    const bool nlsChars = usesNlsCharacters(picture);
    const char group = nlsChars ? nls.group : ',';
    const char decimal = nlsChars ? nls.decimal : '.';
    std::string s(trimmedView(text));
    bool negative = false;
    if (upper.find("PR") != std::string::npos && s.size() >= 2 && s.front() == '<' && s.back() == '>') {
        negative = true;
        s = s.substr(1, s.size() - 2);
    }
    if (upper.find("MI") != std::string::npos && !s.empty() && (s.back() == '-' || s.back() == '+')) {
        negative = s.back() == '-';
        s.pop_back();
    }
    std::string digits;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == group && upper.find_first_of(nlsChars ? "G" : ",") != std::string::npos) continue;
        if (c == '$' && upper.find('$') != std::string::npos) continue;
        if (upper.find('L') != std::string::npos && s.compare(i, nls.currency.size(), nls.currency) == 0) {
            i += nls.currency.size() - 1;
            continue;
        }
        if (c == decimal) digits += '.';
        else if (c == '.' || c == ',') return std::nullopt;
        else digits += c;
    }
    auto n = parseNumber(digits);
    if (n && negative) *n = -*n;
    return n;
}

void oraNlsSet(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (auto error = nlsOf(ctx).set(textOf(argv[0]), textOf(argv[1]))) return resultError(ctx, *error);
    sqlite3_result_int(ctx, 1);
}

void oraDateText(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto date = parseStoredDate(textOf(argv[0]));
    if (!date) return sqlite3_result_value(ctx, argv[0]);
    const NlsSettings &nls = nlsOf(ctx);
    std::string error;
    const auto s = formatDate(*date, nls.dateFormat, nls.language, error);
    if (!s) return resultError(ctx, error);
    resultText(ctx, *s);
}

void oraToChar(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_value *x = argv[0];
    const int type = sqlite3_value_type(x);
    const bool isNumber = type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    if (argc == 1) {
        if (!isNumber) return resultText(ctx, std::string(textOf(x)));
        const double d = sqlite3_value_double(x);
        if (!withinNumberRange(d)) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
        return resultText(ctx, type == SQLITE_INTEGER ? std::to_string(sqlite3_value_int64(x))
                                                      : plainNumberText(d, nlsOf(ctx).decimal));
    }
    NlsSettings nls;
    if (!callSettings(ctx, argc, argv, nls)) return;
    const std::string_view format = textOf(argv[1]);
    const auto date = isNumber ? std::nullopt : parseStoredDate(textOf(x));
    if (!date) {
        std::optional<double> n;
        if (isNumber) n = sqlite3_value_double(x);
        else n = parseSessionNumber(textOf(x), nls);
        if (!n) return sqlite3_result_error(ctx, kInvalidNumber, -1);
        std::string error;
        const auto s = formatNumberModel(*n, format, NumberCharacters{nls.decimal, nls.group, nls.currency}, error);
        if (!s) return resultError(ctx, error);
        return resultText(ctx, *s);
    }
    std::string error;
    const auto s = formatDate(*date, format, nls.language, error);
    if (!s) return resultError(ctx, error);
    resultText(ctx, *s);
}

void oraToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    NlsSettings nls;
    if (!callSettings(ctx, argc, argv, nls)) return;
    const std::string_view model = argc >= 2 ? textOf(argv[1]) : std::string_view(nls.dateFormat);
    std::string error;
    const auto date = parseDate(textOf(argv[0]), model, nls.language, localNow(), error);
    if (!date) return resultError(ctx, error);
    resultText(ctx, storedDate(*date));
}

void oraToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_value *x = argv[0];
    const int type = sqlite3_value_type(x);
    if ((type == SQLITE_INTEGER || type == SQLITE_FLOAT) && argc == 1) return sqlite3_result_value(ctx, x);
    NlsSettings nls;
    if (!callSettings(ctx, argc, argv, nls)) return;
    const std::string text = type == SQLITE_INTEGER   ? std::to_string(sqlite3_value_int64(x))
                             : type == SQLITE_FLOAT ? plainNumberText(sqlite3_value_double(x), nlsOf(ctx).decimal)
                                                    : std::string(textOf(x));
    if (type == SQLITE_TEXT && numberTextPastCarriedDigits(text)) {
        if (const auto whole = wholeNumberText(text); whole && argc == 1) return sqlite3_result_int64(ctx, *whole);
        return refuseNumberText(ctx, text);
    }
    const auto n = argc >= 2 ? parsePictureNumber(text, textOf(argv[1]), nls) : parseSessionNumber(text, nls);
    if (!n) return sqlite3_result_error(ctx, kInvalidNumber, -1);
    if (!withinNumberRange(*n)) return sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
    resultNumber(ctx, *n);
}

}  // namespace

std::optional<double> parseSessionNumber(std::string_view text, const NlsSettings &nls) {
    std::string s(trimmedView(text));
    if (nls.decimal != '.') {
        if (s.find('.') != std::string::npos) return std::nullopt;
        for (char &c : s)
            if (c == nls.decimal) c = '.';
    }
    return parseNumber(s);
}

std::optional<double> parseSessionNumber(sqlite3_context *ctx, std::string_view text) {
    const auto *settings = static_cast<const NlsSettings *>(sqlite3_user_data(ctx));
    return parseSessionNumber(text, settings ? *settings : NlsSettings{});
}

std::optional<std::string> NlsSettings::set(std::string_view name, std::string_view value) {
    const std::string upperName = upperAscii(trimmedView(name));
    const std::string upperValue = upperAscii(trimmedView(value));
    if (upperName == "NLS_DATE_FORMAT") {
        std::string error;
        if (!formatDate(DateTimeFields{2000, 1, 1, 0, 0, 0}, value, language, error)) return error;
        dateFormat = std::string(value);
        return std::nullopt;
    }
    if (upperName == "NLS_NUMERIC_CHARACTERS") {
        const std::string_view v = trimmedView(value);
        auto allowed = [](char c) { return !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '<' && c != '>'; };
        if (v.size() != 2 || v[0] == v[1] || !allowed(v[0]) || !allowed(v[1]))
            return std::string("ORA-12705: Cannot access NLS data files or invalid environment specified");
        decimal = v[0];
        group = v[1];
        return std::nullopt;
    }
    if (upperName == "NLS_LANGUAGE" || upperName == "NLS_DATE_LANGUAGE") {
        if (upperValue == "AMERICAN" || upperValue == "ENGLISH") language = DateLanguage::American;
        else if (upperValue == "BRAZILIAN PORTUGUESE") language = DateLanguage::BrazilianPortuguese;
        else return "ORA-12705: Cannot access NLS data files or invalid environment specified";
        return std::nullopt;
    }
    if (upperName == "NLS_TERRITORY") {
        if (upperValue == "AMERICA") currency = std::string(1, '$');
        else if (upperValue == "BRAZIL") currency = std::string("R$");
        else return "ORA-12705: Cannot access NLS data files or invalid environment specified";
        return std::nullopt;
    }
    if (upperName == "NLS_CURRENCY") {
        currency = std::string(value);
        return std::nullopt;
    }
    return "ORA-12705: Cannot access NLS data files or invalid environment specified";
}

std::optional<std::string> NlsSettings::applyArgument(std::string_view argument) {
    // NAME = value [NAME = value ...], a value in quotes or a word list.
    std::string_view rest = trimmedView(argument);
    while (!rest.empty()) {
        const std::size_t eq = rest.find('=');
        if (eq == std::string_view::npos) return "ORA-12702: invalid NLS parameter string used in SQL function";
        const std::string_view name = trimmedView(rest.substr(0, eq));
        rest = trimmedView(rest.substr(eq + 1));
        std::string_view value;
        if (!rest.empty() && rest.front() == '\'') {
            const std::size_t close = rest.find('\'', 1);
            if (close == std::string_view::npos) return "ORA-12702: invalid NLS parameter string used in SQL function";
            value = rest.substr(1, close - 1);
            rest = trimmedView(rest.substr(close + 1));
        } else {
            // An unquoted value (NLS_DATE_LANGUAGE = AMERICAN) runs to the end.
            const std::size_t end = rest.size();
            value = trimmedView(rest.substr(0, end));
            rest = trimmedView(rest.substr(end));
        }
        const std::string upperName = upperAscii(name);
        if (upperName != "NLS_NUMERIC_CHARACTERS" && upperName != "NLS_DATE_LANGUAGE" && upperName != "NLS_CURRENCY")
            return "ORA-12702: invalid NLS parameter string used in SQL function";
        if (auto error = set(name, value)) return "ORA-12702: invalid NLS parameter string used in SQL function";
    }
    return std::nullopt;
}

DateTimeFields localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTimeFields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec > 59 ? 59 : local.tm_sec};
}

void registerNlsFunctions(sqlite3 *db, NlsSettings *settings) {
    struct Definition {
        const char *name;
        int argc;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
    };
    static constexpr Definition kFunctions[] = {
        {"ORA_TO_CHAR", 1, oraToChar},   {"ORA_TO_CHAR", 2, oraToChar},   {"ORA_TO_CHAR", 3, oraToChar},
        {"ORA_TO_DATE", 1, oraToDate},   {"ORA_TO_DATE", 2, oraToDate},   {"ORA_TO_DATE", 3, oraToDate},
        {"ORA_TO_NUMBER", 1, oraToNumber}, {"ORA_TO_NUMBER", 2, oraToNumber}, {"ORA_TO_NUMBER", 3, oraToNumber},
        {"ORA_DATE_TEXT", 1, oraDateText},
    };
    // The settings live as long as ORA_NLS_SET: until the connection closes.
    int rc = sqlite3_create_function_v2(db, "ORA_NLS_SET", 2, SQLITE_UTF8, settings, oraNlsSet, nullptr, nullptr,
                                        [](void *p) { delete static_cast<NlsSettings *>(p); });
    if (rc != SQLITE_OK) throw db::DbError::connection(std::string("cannot register SQL function ORA_NLS_SET: ") + sqlite3_errstr(rc));
    // The conversions depend on settings a statement cannot change while it
    // runs: deterministic within a statement, so SQLite may compute a
    // constant call once.
    for (const Definition &d : kFunctions) {
        rc = sqlite3_create_function_v2(db, d.name, d.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, settings, d.fn,
                                        nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw db::DbError::connection(std::string("cannot register SQL function ") + d.name + ": " + sqlite3_errstr(rc));
    }
}

}  // namespace conferencia::oracle
