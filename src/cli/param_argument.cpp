#include "cli/param_argument.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <regex>

#include "cli/arguments.h"
#include "platform/db/date_time.h"

namespace conferencia::cli {
namespace {

enum class Forced { None, Text, Date, Number };

// Accepts 12, 12., .5, -4.5 and 1e3, but not 1,5 or 0x10. Only the form is checked; whether the
// value fits a double is found out at conversion.
bool isDecimalNumber(const std::string &text) {
    static const std::regex kNumber(R"([+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?)");
    return std::regex_match(text, kNumber);
}

// Digits grouped by "-", "/" or "." as dates are written, with or without a time.
bool looksLikeDate(const std::string &text) {
    // Deliberately wider than the valid form: 31/12/2026, 2026-02-30 and 12.5.2024 all match, so
    // they can be refused instead of passing as text.
    static const std::regex kDate(R"([0-9]{1,4}[-/.][0-9]{1,2}[-/.][0-9]{1,4}([ T][0-9: .]*)?)");
    return std::regex_match(text, kDate);
}

std::optional<db::ParamValue> dateValue(const std::string &text) {
    // Lengths 10 and 19 are those of aaaa-mm-dd without and with hh:mm:ss. The length also picks
    // the type: a text of 19 characters gives a date-time even at midnight.
    if (text.size() != 10 && text.size() != 19) return std::nullopt;
    if (text.size() == 19 && text[10] != ' ') return std::nullopt;
    const auto parsed = db::parseIso(text);
    if (!parsed) return std::nullopt;
    return text.size() == 10 ? db::ParamValue::ofDate(*parsed) : db::ParamValue::ofDateTime(*parsed);
}

Forced forcedType(const std::string &type, const std::string &argument) {
    if (type == "texto") return Forced::Text;
    if (type == "data") return Forced::Date;
    if (type == "numero" || type == "número") return Forced::Number;
    throw UsageError("--param \"" + argument + "\": o tipo \"" + type + "\" não existe (use texto, data ou numero)");
}

bool validName(const std::string &name) {
    static const std::regex kName(R"([A-Za-z_][A-Za-z0-9_$#]*)");
    return std::regex_match(name, kName);
}

// The argument as UTF-8; the name and the value are checked apart, so that
// a message can say which holds the bad byte and where in it.
std::string argumentText(const std::string &raw, InputEncoding encoding) {
    const auto eq = raw.find('=');
    if (eq == std::string::npos) return inputText(raw, encoding, "--param", false);
    const std::string name = inputText(std::string_view(raw).substr(0, eq), encoding, "o nome de --param", false);
    const std::string what = "o valor de --param " + name.substr(0, name.find(':'));
    return name + "=" + inputText(std::string_view(raw).substr(eq + 1), encoding, what, false);
}

}  // namespace

ParamArgument parseParamArgument(const std::string &raw, InputEncoding encoding) {
    const std::string argument = argumentText(raw, encoding);
    const auto eq = argument.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("--param espera NOME=VALOR, recebeu \"" + argument + "\"");
    std::string name = argument.substr(0, eq);
    const std::string text = argument.substr(eq + 1);
    Forced forced = Forced::None;
    if (const auto colon = name.find(':'); colon != std::string::npos) {
        forced = forcedType(name.substr(colon + 1), argument);
        name.erase(colon);
    }
    if (!validName(name))
        throw UsageError("--param \"" + argument + "\": \"" + name + "\" não é um nome de parâmetro");

    const std::string where = "--param " + name + ": ";
    const auto date = dateValue(text);
    const bool number = isDecimalNumber(text);
    switch (forced) {
        case Forced::Text: return {name, db::ParamValue::ofText(text)};
        case Forced::Date:
            if (!date) throw UsageError(where + "\"" + text + "\" não é uma data válida no formato aaaa-mm-dd");
            return {name, *date};
        case Forced::Number:
            if (!number)
                throw UsageError(where + "\"" + text + "\" não é um número (escreva com algarismos e ponto decimal)");
            break;
        case Forced::None:
            if (date) return {name, *date};
            if (looksLikeDate(text))
                throw UsageError(where + "\"" + text +
                                 "\" parece uma data mas não é uma data válida no formato aaaa-mm-dd (para passá-lo "
                                 "como texto: --param " + name + ":texto=" + text + ")");
            if (!number) return {name, db::ParamValue::ofText(text)};
            break;
    }
    // from_chars reads the same way whatever the locale; it takes no "+".
    const char *begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw UsageError(where + "o número \"" + text + "\" está fora do intervalo");
    return {name, db::ParamValue::ofFloat(value)};
}

std::vector<ParamArgument> parseParamArguments(const std::vector<std::string> &arguments, InputEncoding encoding) {
    std::vector<ParamArgument> params;
    for (const std::string &argument : arguments) {
        ParamArgument param = parseParamArgument(argument, encoding);
        // Parameter names are compared as the statement's are, without case:
        // a second value for one name would silently replace the first.
        for (const ParamArgument &earlier : params)
            if (std::equal(earlier.name.begin(), earlier.name.end(), param.name.begin(), param.name.end(),
                           [](unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); }))
                throw UsageError("--param \"" + argumentText(argument, encoding) + "\": o parâmetro \"" + param.name +
                                 "\" já foi dado");
        params.push_back(std::move(param));
    }
    return params;
}

}  // namespace conferencia::cli
