#pragma once
// ODBC binds parameters by position, one "?" per place. These turn the
// layer's named places into markers and say which name each marker binds.

#include <string>
#include <string_view>
#include <vector>

namespace conferencia::db::odbc {

struct MarkedStatement {
    std::string text;                     // the statement with "?" at every place
    std::vector<std::string> placeNames;  // name bound at each marker, lower case
};

/// Every ":name" place (found as the layer finds them) becomes "?"; the rest
/// of the text stays exactly as written.
MarkedStatement markNamedPlaces(std::string_view statement);

/// Every "?N" outside quotes and comments (the translation's places)
/// becomes "?" binding `names[N-1]`. A number without a name is left as
/// written, for the server to refuse.
MarkedStatement markNumberedPlaces(std::string_view statement, const std::vector<std::string> &names);

}  // namespace conferencia::db::odbc
