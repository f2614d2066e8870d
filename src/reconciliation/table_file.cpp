#include "reconciliation/table_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <new>

#include "platform/text/input_file.h"
#include "platform/text/text_file.h"
#include "reconciliation/import_budget.h"
#include "reconciliation/table_readers.h"
#include "platform/text/number_text.h"

namespace conferencia::reconciliation {
namespace {

// The separator found most often in the first line that has any, outside
// quotes (a title line above the header has none); ";" when no line has one.
char detectSeparator(std::string_view text) {
    const char candidates[3] = {';', ',', '\t'};
    size_t counts[3] = {0, 0, 0};
    bool quoted = false;
    int lines = 0;
    for (size_t i = 0; i <= text.size() && lines < 20; ++i) {
        const char c = i < text.size() ? text[i] : '\n';
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') {
            if (counts[0] + counts[1] + counts[2] > 0) break;
            ++lines;
            continue;
        }
        for (int k = 0; k < 3; ++k)
            if (c == candidates[k]) ++counts[k];
    }
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best]) best = k;
    return candidates[best];
}

std::string lowerExtension(const std::filesystem::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

const std::string &TableRow::text(int column) const {
    static const std::string empty;
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const TableCell &c, int wanted) { return c.column < wanted; });
    return at != cells.end() && at->column == column ? at->text : empty;
}

Table parseCsv(std::string_view raw, size_t maxRows) {
    ImportBudget budget(raw.size());
    return parseCsv(raw, maxRows, budget);
}

Table parseCsv(std::string_view raw, size_t maxRows, ImportBudget &budget) {
    // The decoded text: UTF-16 becomes at most half as large again, in a
    // string that grows by doubling.
    budget.charge(3 * (raw.size() + raw.size() / 2));
    const text::FileText decoded = text::decodeTextFile(raw);
    if (!decoded.problem.empty())
        throw TableFileError(decoded.problem + "; salve-o no Excel como \"CSV (separado por vírgulas)\" ou \"CSV UTF-8\"");
    const std::string_view bytes = decoded.text;
    const char separator = detectSeparator(bytes);
    Table table;
    TableRow row;
    std::string cell;
    int line = 1;
    row.line = 1;
    bool quoted = false, wasQuoted = false;
    int quoteLine = 0;
    // Empty cells are not kept, only counted: a line of separators costs no
    // memory. Three times a cell's size: while a vector that grows by
    // doubling moves, it holds up to that.
    auto endCell = [&] {
        ++row.columns;
        if (!cell.empty()) {
            budget.charge(3 * sizeof(TableCell));
            budget.chargeText(cell);
            row.cells.push_back({row.columns, std::move(cell)});
        }
        cell.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endCell();
        const bool blank = row.columns == 1 && row.cells.empty();
        if (!blank) {
            budget.charge(3 * sizeof(TableRow));
            table.rows.push_back(std::move(row));
        }
        row = TableRow();
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (maxRows > 0 && table.rows.size() >= maxRows) return table;
        const char c = bytes[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                cell += c;
            }
            continue;
        }
        if (c == '"' && cell.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
            quoteLine = line;
        } else if (c == separator) {
            endCell();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            endRow();
            row.line = ++line;
        } else {
            cell += c;
        }
    }
    if (quoted)
        throw TableFileError("as aspas abertas na linha " + std::to_string(quoteLine) + " não se fecham");
    if (!cell.empty() || row.columns > 0) endRow();
    if (maxRows > 0 && table.rows.size() > maxRows) table.rows.resize(maxRows);
    return table;
}

std::string columnLetters(int column) {
    std::string letters;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + rest));
        column = (column - 1) / 26;
    }
    return letters;
}

std::string numberCellText(double value) {
    if (!std::isfinite(value)) return {};
    std::string shown = text::formatGeneral(value, 15);
    if (shown.find_first_of("eE") != std::string::npos) shown = text::formatFixed(value, 2);
    for (char &c : shown)
        if (c == '.') c = ',';
    return shown;
}

Table readTableFile(const std::filesystem::path &file, size_t maxRows) {
    const std::string ext = lowerExtension(file);
    const bool csv = ext == ".csv" || ext == ".txt";
    if (!csv && ext != ".xlsx" && ext != ".xls")
        throw TableFileError("o arquivo " + file.string() + " não é CSV, XLSX nem XLS (extensão \"" +
                             file.extension().string() + "\")");
    try {
        text::InputFile in = text::readInputFile(file.string());
        if (!in.read()) throw TableFileError("o arquivo " + file.string() + " não pôde ser aberto: " + in.problem());
        const std::string bytes = std::move(in.bytes);
        ImportBudget budget(bytes.size());
        budget.charge(bytes.size());
        if (csv) return parseCsv(bytes, maxRows, budget);
        if (ext == ".xlsx") return parseXlsx(bytes, maxRows, budget);
        return parseXls(bytes, maxRows, budget);
    } catch (const TableFileError &e) {
        const std::string prefix = "o arquivo " + file.string();
        const std::string_view why = e.what();
        if (why.substr(0, prefix.size()) == prefix) throw;
        // "está danificado: ...", "está protegido por senha" read after the name.
        if (why.substr(0, 5) == "está") throw TableFileError(prefix + " " + e.what());
        throw TableFileError(prefix + " não pôde ser lido: " + e.what());
    } catch (const std::bad_alloc &) {
        throw TableFileError("o arquivo " + file.string() +
                             " não pôde ser lido: faltou memória para o seu conteúdo; feche outros programas e tente "
                             "de novo");
    }
}

}  // namespace conferencia::reconciliation
