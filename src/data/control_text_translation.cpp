#include "control_text_translation.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/text/input_file.h"
#include "platform/text/text_file.h"

namespace conferencia::data {
namespace {

std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool isNumber(const std::string &s) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

void ControlTextTranslation::load(const std::string &path) {
    const text::InputFile file = text::readInputFile(path);
    if (!file.read())
        throw std::runtime_error("Não foi possível ler o arquivo de tradução " + path + ": " + file.problem());
    const std::string &bytes = file.bytes;
    // Written on Windows: "ANSI" (Windows-1252) or UTF-8, with CRLF.
    const text::FileText decoded = text::decodeTextFile(bytes);
    if (!decoded.problem.empty())
        throw std::runtime_error("O arquivo de tradução " + path + " " + decoded.problem +
                                 "; grave-o em UTF-8 ou em ANSI (Windows-1252)");
    std::istringstream lines(decoded.text);
    std::vector<Language> languages;
    Language *current = nullptr;
    std::string line;
    size_t lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            const std::string section = trim(t.substr(1, t.size() - 2));
            if (section == "Custom Resource Strings") {
                current = nullptr;
            } else if (isNumber(section)) {
                languages.push_back({std::strtol(section.c_str(), nullptr, 10), {}});
                current = &languages.back();
            } else {
                throw std::runtime_error("Arquivo de tradução " + path + ", linha " + std::to_string(lineNumber) +
                                         ": a seção \"" + section + "\" não é um número de idioma");
            }
            continue;
        }
        const auto eq = t.find('=');
        if (current && eq != std::string::npos) current->texts[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
    languages_ = std::move(languages);
    selected_ = languages_.empty() ? -1 : static_cast<int>(std::min<size_t>(1, languages_.size() - 1));
}

long ControlTextTranslation::selectedLocale() const { return selected_ < 0 ? -1 : languages_[static_cast<size_t>(selected_)].locale; }

std::optional<std::string> ControlTextTranslation::text(const std::string &identifier) const {
    if (selected_ < 0) return std::nullopt;
    const auto &texts = languages_[static_cast<size_t>(selected_)].texts;
    auto it = texts.find(identifier);
    if (it == texts.end()) return std::nullopt;
    return it->second;
}

}  // namespace conferencia::data
