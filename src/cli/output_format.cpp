#include "cli/output_format.h"

#include "cli/arguments.h"
#include "cli/csv_output.h"
#include "cli/table_output.h"
#include "cli/tsv_output.h"

namespace conferencia::cli {
namespace {

std::string firstWord(std::string_view s) {
    size_t i = 0;
    for (;;) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
        if (s.substr(i, 2) == "--") {
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.substr(i, 2) == "/*") {
            const size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) return {};
            i = end + 2;
        } else {
            break;
        }
    }
    std::string word;
    for (; i < s.size() && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z')); ++i)
        word += static_cast<char>(s[i] >= 'a' ? s[i] - 'a' + 'A' : s[i]);
    return word;
}

// 1234567 as 1.234.567, as a person in Brazil reads it.
std::string grouped(long long n) {
    const std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k && (digits.size() - k) % 3 == 0) out += '.';
        out += digits[k];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

OutputFormat parseOutputFormat(const std::optional<std::string> &option, bool outputIsTerminal) {
    if (!option) return outputIsTerminal ? OutputFormat::Table : OutputFormat::Tsv;
    if (*option == "tsv") return OutputFormat::Tsv;
    if (*option == "csv") return OutputFormat::Csv;
    if (*option == "tabela") return OutputFormat::Table;
    throw UsageError("--formato: \"" + *option + "\" não é aceito; use tsv, csv ou tabela");
}

std::unique_ptr<ResultWriter> makeResultWriter(const OutputChoice &choice, std::ostream &out) {
    switch (choice.format) {
        case OutputFormat::Csv: return std::make_unique<CsvWriter>(out, choice.regional);
        case OutputFormat::Table: return std::make_unique<TableWriter>(out, choice.regional);
        case OutputFormat::Tsv: break;
    }
    return std::make_unique<TsvWriter>(out);
}

std::string rowsTouchedMessage(std::string_view statement, long long count) {
    const std::string verb = firstWord(statement);
    const char *done = verb == "UPDATE" ? "atualizada"
                       : verb == "INSERT" ? "criada"
                       : verb == "DELETE" ? "deletada"
                       : verb == "MERGE"  ? "mesclada"
                                          : nullptr;
    if (!done) return "Instrução executada.";
    const bool one = count == 1;
    return grouped(count) + (one ? " linha " : " linhas ") + done + (one ? "." : "s.");
}

}  // namespace conferencia::cli
