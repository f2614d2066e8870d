#include "reconciliation/map_file.h"

#include <iterator>
#include <stdexcept>

#include "platform/text/input_file.h"
#include "platform/text/text_file.h"

namespace conferencia::reconciliation {
namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return std::string(s);
}

std::string lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

MapFile parseMapFile(std::string_view bytes) {
    MapFile map;
    const text::FileText decoded = text::decodeTextFile(bytes);
    if (!decoded.problem.empty()) {
        map.problems.push_back({0, "o arquivo " + decoded.problem + "; grave-o em UTF-8 ou em ANSI (Windows-1252)"});
        return map;
    }
    const std::string_view text = decoded.text;
    std::array<int, kListCount> assignedOn{};
    int columnsOn = 0;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line[0] == '#') continue;
        auto problem = [&](std::string reason) { map.problems.push_back({number, std::move(reason)}); };
        if (line.find('\0') != std::string::npos) {
            problem("a linha contém um caractere nulo");
            continue;
        }
        const size_t semicolon = line.find(';');
        if (semicolon == std::string::npos) {
            problem("esperado lista;conta ou colunas;..., sem \";\" em \"" + line + "\"");
            continue;
        }
        const std::string first = lower(trimmed(std::string_view(line).substr(0, semicolon)));
        const std::string rest = trimmed(std::string_view(line).substr(semicolon + 1));
        if (first == "lista" && lower(rest) == "conta") continue;  // the header line
        if (first == "colunas") {
            if (columnsOn) {
                problem("colunas já foi dada na linha " + std::to_string(columnsOn));
                continue;
            }
            std::string error;
            if (auto choice = parseColumnChoice(rest, &error)) {
                map.settings.columns = *choice;
                columnsOn = number;
            } else {
                problem("colunas: " + error);
            }
            continue;
        }
        if (first.size() != 1 || first[0] < '1' || first[0] > '7') {
            problem("\"" + first + "\" não é uma lista (3, 5, 6 ou 7) nem colunas");
            continue;
        }
        const int list = first[0] - '0';
        if (!takesAssignedAccount(list)) {
            problem("a lista " + first + " (" + financeList(list).caption +
                    ") traz a conta em cada linha; só as listas 3, 5, 6 e 7 recebem uma conta");
            continue;
        }
        if (assignedOn[static_cast<size_t>(list - 1)]) {
            problem("a lista " + first + " já recebeu conta na linha " + std::to_string(assignedOn[static_cast<size_t>(list - 1)]));
            continue;
        }
        if (rest.empty()) {
            problem("falta a conta da lista " + first);
            continue;
        }
        try {
            map.settings.assignments.assign(list, rest);
            assignedOn[static_cast<size_t>(list - 1)] = number;
        } catch (const std::invalid_argument &e) {
            problem(e.what());
        }
    }
    return map;
}

MapFile readMapFile(const std::filesystem::path &file) {
    const text::InputFile in = text::readInputFile(file.string());
    if (!in.read()) {
        MapFile map;
        map.problems.push_back({0, "o arquivo de mapa " + file.string() + " não pôde ser aberto: " + in.problem()});
        return map;
    }
    return parseMapFile(in.bytes);
}

std::string mapFileText(const ReconciliationSettings &settings) {
    std::string text = "lista;conta\n";
    for (const FinanceList &list : financeLists()) {
        if (list.accountField || settings.assignments.account(list.number).empty()) continue;
        text += std::to_string(list.number) + ";" + settings.assignments.account(list.number) + "\n";
    }
    if (settings.columns) text += "colunas;" + columnChoiceText(*settings.columns) + "\n";
    return text;
}

}  // namespace conferencia::reconciliation
