#include "arguments.h"

#include <algorithm>
#include <charconv>

#include "cli/near_miss.h"

namespace conferencia::cli {
namespace {

bool contains(const std::vector<std::string> &list, const std::string &name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> canonical(std::vector<std::string> names) {
    for (std::string &name : names) name = optionName(name);
    return names;
}

// " (--company é o mesmo que --empresa)" after an older spelling.
std::string sameAs(const std::string &typed) {
    const std::string name = optionName(typed);
    return name == typed ? "" : " (--" + typed + " é o mesmo que --" + name + ")";
}

// The names an unknown option is compared with, older spellings included.
std::string suggestion(const std::string &typed, const ArgumentSpec &spec) {
    std::vector<std::string> known{"help"};
    for (const auto *list : {&spec.withValue, &spec.flags, &spec.repeatable})
        for (const std::string &name : *list) known.push_back(optionName(name));
    for (const OptionAlias &alias : kOptionAliases)
        if (contains(known, alias.name)) known.push_back(alias.old);
    const auto nearest = nearestWord(typed, known);
    return nearest ? " (você quis dizer --" + optionName(*nearest) + "?)" : "";
}

// A word that cannot be an option name: most likely a statement that begins
// with a "--" comment and was not put after "--".
bool looksLikeText(const std::string &name) {
    return name.empty() || name.find_first_of(" \t\r\n") != std::string::npos;
}

}  // namespace

std::string optionName(const std::string &name) {
    for (const OptionAlias &alias : kOptionAliases)
        if (name == alias.old) return alias.name;
    return name;
}

std::optional<long long> parseWholeNumber(const std::string &text, long long min, long long max) {
    long long n = 0;
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (text.empty() || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) return std::nullopt;
    const auto [ptr, error] = std::from_chars(begin, end, n);
    if (error != std::errc() || ptr != end || n < min || n > max) return std::nullopt;
    return n;
}

Arguments::Arguments(const std::vector<std::string> &args, const ArgumentSpec &given) {
    const ArgumentSpec spec{canonical(given.withValue), canonical(given.flags), canonical(given.repeatable),
                            given.maxPositional};
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool isOption = !optionsEnded && a.size() > 1 && a[0] == '-';
        if (!isOption) {
            if (positional_.size() >= spec.maxPositional) {
                if (spec.maxPositional == 0)
                    throw UsageError("este comando não aceita palavras soltas, recebeu \"" + a + "\"");
                throw UsageError("palavra a mais na linha de comando: \"" + a + "\"");
            }
            positional_.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        if (a == "--help" || a == "-h") throw HelpRequested{};
        if (a[1] != '-') throw UsageError("opção desconhecida: " + a + suggestion(a.substr(1), spec));

        std::string typed = a.substr(2), value;
        const auto eq = typed.find('=');
        bool inlineValue = false;
        if (eq != std::string::npos) {
            value = typed.substr(eq + 1);
            typed = typed.substr(0, eq);
            inlineValue = true;
        }
        const std::string name = optionName(typed);
        const std::string twice = "a opção --" + typed + " foi dada mais de uma vez" + sameAs(typed);
        const bool single = contains(spec.withValue, name);
        if (contains(spec.flags, name)) {
            if (inlineValue) throw UsageError("a opção --" + typed + " não leva valor");
            if (flag(name)) throw UsageError(twice);
            flags_.push_back(name);
        } else if (single || contains(spec.repeatable, name)) {
            if (single && values_.count(name)) throw UsageError(twice);
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError("falta o valor da opção --" + typed);
                value = args[++i];
            }
            values_.emplace(name, value);
        } else if (looksLikeText(name)) {
            throw UsageError("opção desconhecida: \"" + a.substr(0, a.find_first_of("\r\n")) +
                             "\" (uma instrução que começa com \"--\" vem depois de -- na linha de comando)");
        } else {
            throw UsageError("opção desconhecida: --" + typed + suggestion(typed, spec));
        }
        spelled_[name] = typed;
    }
}

std::string Arguments::spelled(const std::string &name) const {
    const auto it = spelled_.find(optionName(name));
    return "--" + (it == spelled_.end() ? optionName(name) : it->second);
}

std::optional<std::string> Arguments::value(const std::string &name) const {
    auto it = values_.find(optionName(name));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Arguments::required(const std::string &name) const {
    auto v = value(name);
    if (!v || v->empty()) throw UsageError("falta a opção " + spelled(name));
    return *v;
}

std::vector<std::string> Arguments::all(const std::string &name) const {
    std::vector<std::string> out;
    auto range = values_.equal_range(optionName(name));
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

bool Arguments::flag(const std::string &name) const { return contains(flags_, optionName(name)); }

std::optional<long long> Arguments::integer(const std::string &name, long long min, long long max) const {
    auto v = value(name);
    if (!v) return std::nullopt;
    if (auto n = parseWholeNumber(*v, min, max)) return n;
    throw UsageError("a opção " + spelled(name) + " espera um número inteiro de " + std::to_string(min) + " a " +
                     std::to_string(max) + ", recebeu \"" + *v + "\"");
}

}  // namespace conferencia::cli
