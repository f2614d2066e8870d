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
#include "platform/text/utf8.h"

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

// The settings of a call: the session's, or a copy changed by the NLS
// argument; null after reporting a bad argument.
const NlsSettings *callSettings(sqlite3_context *ctx, int argc, sqlite3_value **argv,
                                std::optional<NlsSettings> &changed) {
    const NlsSettings &session = nlsOf(ctx);
    if (argc < 3) return &session;
    changed.emplace(session);
    if (auto error = changed->applyArgument(textOf(argv[2]))) {
        resultError(ctx, *error);
        return nullptr;
    }
    return &*changed;
}

NumberCharacters numberCharacters(const NlsSettings &nls) {
    return NumberCharacters{nls.decimal, nls.group, nls.currency, nls.isoCurrency, nls.dualCurrency};
}

// The model of argument `index`, taken apart once per statement: a
// statement calls TO_CHAR and TO_NUMBER once per row with the same model,
// as a number model or a date model by the value it is given.
struct CachedModel {
    bool numberParsed = false;
    std::optional<NumberModel> number;
    std::string error;
    std::optional<std::string> writeError;  // TO_CHAR's refusal of the number model
    std::optional<DateModel> date;
};

CachedModel &cachedModelOf(sqlite3_context *ctx, int index) {
    if (auto *cached = static_cast<CachedModel *>(sqlite3_get_auxdata(ctx, index))) return *cached;
    sqlite3_set_auxdata(ctx, index, new CachedModel, [](void *p) { delete static_cast<CachedModel *>(p); });
    // SQLite drops it at once for a model that is not constant: taken apart each call then.
    if (auto *kept = static_cast<CachedModel *>(sqlite3_get_auxdata(ctx, index))) return *kept;
    static thread_local CachedModel uncached;
    uncached = CachedModel{};
    return uncached;
}

const CachedModel &numberModelOf(sqlite3_context *ctx, sqlite3_value **argv, int index) {
    CachedModel &m = cachedModelOf(ctx, index);
    if (!m.numberParsed) {
        m.number = parseNumberModel(textOf(argv[index]), m.error);
        if (m.number) m.writeError = refusedForWriting(*m.number, textOf(argv[index]));
        m.numberParsed = true;
    }
    return m;
}

const DateModel &dateModelOf(sqlite3_context *ctx, sqlite3_value **argv, int index) {
    CachedModel &m = cachedModelOf(ctx, index);
    if (!m.date) m.date = parseDateModel(textOf(argv[index]));
    return *m.date;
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
    const auto s = formatDate(*date, *nls.dateModel, nls.language, error);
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
    std::optional<NlsSettings> changed;
    const NlsSettings *settings = callSettings(ctx, argc, argv, changed);
    if (!settings) return;
    const NlsSettings &nls = *settings;
    const auto date = isNumber ? std::nullopt : parseStoredDate(textOf(x));
    if (!date) {
        std::optional<double> n;
        if (isNumber) n = sqlite3_value_double(x);
        else n = parseSessionNumber(textOf(x), nls);
        if (!n) return sqlite3_result_error(ctx, kInvalidNumber, -1);
        const CachedModel &model = numberModelOf(ctx, argv, 1);
        if (!model.number) return resultError(ctx, model.error);
        if (model.writeError) return resultError(ctx, *model.writeError);
        return resultText(ctx, formatNumber(*n, *model.number, numberCharacters(nls)));
    }
    std::string error;
    const auto s = formatDate(*date, dateModelOf(ctx, argv, 1), nls.language, error);
    if (!s) return resultError(ctx, error);
    resultText(ctx, *s);
}

void oraToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::optional<NlsSettings> changed;
    const NlsSettings *settings = callSettings(ctx, argc, argv, changed);
    if (!settings) return;
    const NlsSettings &nls = *settings;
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
    std::optional<NlsSettings> changed;
    const NlsSettings *settings = callSettings(ctx, argc, argv, changed);
    if (!settings) return;
    const NlsSettings &nls = *settings;
    const std::string text = type == SQLITE_INTEGER   ? std::to_string(sqlite3_value_int64(x))
                             : type == SQLITE_FLOAT ? plainNumberText(sqlite3_value_double(x), nlsOf(ctx).decimal)
                                                    : std::string(textOf(x));
    if (type == SQLITE_TEXT && numberTextPastCarriedDigits(text)) {
        if (const auto whole = wholeNumberText(text); whole && argc == 1) return sqlite3_result_int64(ctx, *whole);
        return refuseNumberText(ctx, text);
    }
    std::optional<double> n;
    if (argc >= 2) {
        const CachedModel &model = numberModelOf(ctx, argv, 1);
        if (!model.number) return resultError(ctx, model.error);
        if (model.number->kind == NumberModel::Kind::Roman)
            return sqlite3_result_error(ctx, "ORA-01481: invalid number format model: \"RN\" is not supported in TO_NUMBER", -1);
        n = readNumber(text, *model.number, numberCharacters(nls));
    } else {
        n = parseSessionNumber(text, nls);
    }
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
        DateModel parsed = parseDateModel(value);
        if (!formatDate(DateTimeFields{2000, 1, 1, 0, 0, 0}, parsed, language, error)) return error;
        dateFormat = std::string(value);
        dateModel = std::make_shared<const DateModel>(std::move(parsed));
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
        else
            return "ORA-12705: Cannot access NLS data files or invalid environment specified: " + upperName + " \"" +
                   upperValue + "\" is not supported (AMERICAN, ENGLISH or BRAZILIAN PORTUGUESE)";
        return std::nullopt;
    }
    if (upperName == "NLS_TERRITORY") {
        if (upperValue == "AMERICA") currency = dualCurrency = std::string(1, '$'), isoCurrency = "USD";
        else if (upperValue == "BRAZIL") currency = dualCurrency = std::string("R$"), isoCurrency = "BRL";
        else return "ORA-12705: Cannot access NLS data files or invalid environment specified";
        return std::nullopt;
    }
    if (upperName == "NLS_ISO_CURRENCY") {
        // Named by its territory; C writes the territory's ISO 4217 code.
        if (upperValue == "AMERICA") isoCurrency = "USD";
        else if (upperValue == "BRAZIL") isoCurrency = "BRL";
        else return "ORA-12705: Cannot access NLS data files or invalid environment specified";
        return std::nullopt;
    }
    if (upperName == "NLS_CURRENCY" || upperName == "NLS_DUAL_CURRENCY") {
        if (value.empty() || text::characterCount(value) > 10)
            return "ORA-12705: Cannot access NLS data files or invalid environment specified";
        (upperName == "NLS_CURRENCY" ? currency : dualCurrency) = std::string(value);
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
        if (upperName != "NLS_NUMERIC_CHARACTERS" && upperName != "NLS_DATE_LANGUAGE" && upperName != "NLS_CURRENCY" &&
            upperName != "NLS_ISO_CURRENCY" && upperName != "NLS_DUAL_CURRENCY")
            return "ORA-12702: invalid NLS parameter string used in SQL function";
        if (auto error = set(name, value)) {
            // The detail of a language the embedded database does not have.
            const std::size_t detail = error->find(" is not supported");
            const std::size_t colon = error->find(": ", 10);
            return std::string("ORA-12702: invalid NLS parameter string used in SQL function") +
                   (detail != std::string::npos && colon != std::string::npos ? error->substr(colon) : "");
        }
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
