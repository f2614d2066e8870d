/*
 * Turns the host's session rows into connection parameter text and reads a language number back
 * out of a parsed list. The rows are gathered in full before the same query object is given the
 * delete, so the text is complete when the rows go.
 */
#include "session_parameters.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "data/shared_connection.h"
#include "platform/db/query.h"

namespace conferencia::data {

std::string removeAll(std::string text, const std::string &what) {
    if (what.empty()) return text;
    // Each search starts again at the front, so a match formed by an erasure goes too:
    // "*B*BDE*DE*" becomes "*BDE*", then "".
    size_t pos;
    while ((pos = text.find(what)) != std::string::npos) text.erase(pos, what.size());
    return text;
}

std::string LerParametrosSessao() {
    db::Query q("data_base");
    q.setSqlText("select * from norva.norva_session where name like '*BDE*%' order by n_value");
    q.open();
    std::string text;
    auto &name = q.fieldByName("name");
    auto &value = q.fieldByName("c_value");
    for (q.first(); !q.eof(); q.next()) text += removeAll(name.asString(), "*BDE*") + "=" + value.asString() + "\r\n";
    q.setSqlText("delete norva.norva_session where name like '*BDE*%'");
    q.execSql();
    return text;
}

int languageNumber(const db::ConnectionParams &params) {
    const auto value = params.value("LANGUAGE");
    if (!value || value->empty()) return 1;
    // A whole integer with an optional sign, as the platform's conversion accepts.
    const std::string &t = *value;
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long n = std::strtol(t.c_str(), &end, 10);
    // "12x" stops before the end and gives 1, while "-3" is taken as -3.
    if (end == t.c_str() || end != t.c_str() + t.size() || errno == ERANGE || n > INT_MAX || n < INT_MIN || t[0] == ' ') return 1;
    return static_cast<int>(n);
}

}  // namespace conferencia::data
