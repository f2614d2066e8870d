#pragma once
// The map file of the batch export ("--mapa"): what the window keeps in the
// settings, as a text file a closing script can carry. UTF-8 (with or
// without the BOM), Windows-1252 as Notepad saves "ANSI" text (a file
// without a mark that is not well-formed UTF-8) or UTF-16 with its mark
// (text::decodeTextFile). One entry a line, ";" between fields, blank
// lines and lines starting with "#" ignored:
//   lista;conta          an optional header line
//   3;2.1.1.05           list 3 reconciled against account 2.1.1.05
//   colunas;cabecalho=1;conta=A;descricao=B;saldo=C
// Lists 3, 5, 6 and 7 may be assigned, each once; "colunas" at most once.

#include <string>
#include <string_view>
#include <vector>

#include "reconciliation/account_assignments.h"
#include "reconciliation/trial_balance.h"

namespace conferencia::reconciliation {

struct MapFile {
    ReconciliationSettings settings;
    std::vector<ImportProblem> problems;  // empty when the file is good
};

/// A file that text::decodeTextFile refuses (UTF-32, UTF-16 without a mark,
/// not what its mark says) is one problem at line 0.
MapFile parseMapFile(std::string_view bytes);

/// Reads and parses the file; a file that cannot be read is one problem at line 0.
MapFile readMapFile(const std::filesystem::path &file);

/// The file's text for `settings` (what parseMapFile reads back).
std::string mapFileText(const ReconciliationSettings &settings);

}  // namespace conferencia::reconciliation
