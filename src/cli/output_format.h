#pragma once
// How "conferencia sql" prints a result: --formato tsv|csv|tabela and
// --regional (the Brazilian decimal comma, and ";" between CSV fields).

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/result_writer.h"

namespace conferencia::cli {

enum class OutputFormat { Tsv, Csv, Table };

struct OutputChoice {
    OutputFormat format = OutputFormat::Tsv;
    bool regional = false;
};

/// The --formato value; absent, a table when standard output is a terminal
/// and TSV otherwise. UsageError for anything else.
OutputFormat parseOutputFormat(const std::optional<std::string> &option, bool outputIsTerminal);

std::unique_ptr<ResultWriter> makeResultWriter(const OutputChoice &choice, std::ostream &out);

/// What standard error says of a statement that touched rows, in SQL*Plus's
/// words: "1 linha atualizada.", "1.000 linhas criadas.", "3 linhas
/// deletadas."; "Instrução executada." for any other statement.
std::string rowsTouchedMessage(std::string_view statement, long long count);

}  // namespace conferencia::cli
