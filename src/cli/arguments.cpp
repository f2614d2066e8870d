#include "arguments.h"

#include <algorithm>
#include <cstdlib>

namespace conferencia::cli {

Arguments::Arguments(const std::vector<std::string> &args, const std::vector<std::string> &withValue,
                     const std::vector<std::string> &flags) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a.rfind("--", 0) != 0 || a == "--") {
            positional_.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        const auto eq = name.find('=');
        bool inlineValue = false;
        if (eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            if (inlineValue) throw UsageError("a opção --" + name + " não leva valor");
            flags_.push_back(name);
        } else if (std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError("falta o valor da opção --" + name);
                value = args[++i];
            }
            values_.emplace(name, value);
        } else {
            throw UsageError("opção desconhecida: --" + name);
        }
    }
}

std::optional<std::string> Arguments::value(const std::string &name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Arguments::required(const std::string &name) const {
    auto v = value(name);
    if (!v || v->empty()) throw UsageError("falta a opção --" + name);
    return *v;
}

std::vector<std::string> Arguments::all(const std::string &name) const {
    std::vector<std::string> out;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
    return out;
}

bool Arguments::flag(const std::string &name) const { return std::find(flags_.begin(), flags_.end(), name) != flags_.end(); }

std::optional<long long> Arguments::integer(const std::string &name) const {
    auto v = value(name);
    if (!v) return std::nullopt;
    char *end = nullptr;
    const long long n = std::strtoll(v->c_str(), &end, 10);
    if (v->empty() || *end != '\0') throw UsageError("a opção --" + name + " espera um número inteiro, recebeu \"" + *v + "\"");
    return n;
}

}  // namespace conferencia::cli
