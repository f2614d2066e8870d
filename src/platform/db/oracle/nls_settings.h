#pragma once
// The session's language and format settings (NLS_DATE_FORMAT,
// NLS_NUMERIC_CHARACTERS, NLS_DATE_LANGUAGE, the territory's currency): one
// set per connection, changed by NORVA.SET_NLS_PARAMETERS through
// ORA_NLS_SET and read by the conversions that follow them.

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/oracle/date_format.h"

namespace conferencia::oracle {

/// Oracle's defaults for a session of the AMERICAN language in the AMERICA
/// territory, until the session sets its own.
struct NlsSettings {
    std::string dateFormat = "DD-MON-RR";
    // dateFormat taken apart, shared by the copies an NLS argument makes.
    std::shared_ptr<const DateModel> dateModel = std::make_shared<const DateModel>(parseDateModel("DD-MON-RR"));
    char decimal = '.';
    char group = ',';
    DateLanguage language = DateLanguage::American;
    std::string currency = "$";
    std::string isoCurrency = "USD";  // the code of NLS_ISO_CURRENCY's territory
    std::string dualCurrency = "$";

    /// Applies one parameter ("NLS_DATE_FORMAT", "DD/MM/YYYY"); the error
    /// text when the name or the value is not accepted.
    std::optional<std::string> set(std::string_view name, std::string_view value);
    /// Applies the optional NLS argument of TO_CHAR / TO_DATE / TO_NUMBER
    /// ("NLS_NUMERIC_CHARACTERS = ',.'", "NLS_DATE_LANGUAGE = AMERICAN",
    /// NLS_CURRENCY, NLS_ISO_CURRENCY, NLS_DUAL_CURRENCY).
    std::optional<std::string> applyArgument(std::string_view argument);
};

/// The connection's settings, handed to every function that reads them.
inline NlsSettings &nlsOf(sqlite3_context *ctx) { return *static_cast<NlsSettings *>(sqlite3_user_data(ctx)); }

/// The session's decimal character for a function registered with the
/// settings as its user data: the character of a number Oracle turns into
/// text implicitly (TO_CHAR without a picture, "||", LENGTH of a number).
inline char sessionDecimal(sqlite3_context *ctx) {
    const auto *settings = static_cast<const NlsSettings *>(sqlite3_user_data(ctx));
    return settings ? settings->decimal : '.';
}

/// A text as Oracle reads a number without a picture: the session's decimal
/// character, no group separators, blanks around allowed.
std::optional<double> parseSessionNumber(std::string_view text, const NlsSettings &nls);
/// The same for a function registered with the settings as its user data
/// (American defaults without them).
std::optional<double> parseSessionNumber(sqlite3_context *ctx, std::string_view text);

/// The local date and time now, for the defaults of TO_DATE.
DateTimeFields localNow();

/// Registers, sharing `settings` (owned by the connection from then on):
/// ORA_NLS_SET(name, value), ORA_TO_CHAR(x [, model [, nls]]),
/// ORA_TO_DATE(text [, model [, nls]]), ORA_TO_NUMBER(x [, model [, nls]]),
/// ORA_DATE_TEXT(date): a date in the session's date format.
void registerNlsFunctions(sqlite3 *db, NlsSettings *settings);

}  // namespace conferencia::oracle
