/*
 * Builds the small input files that the reconciliation tests read back, all below one temporary
 * folder per process. writeWorkbookFixture either hands a FixtureSheet to the XLSX or XLS writer
 * or passes the same rows to writeOpenpyxlTable, which saves them as JSON beside a Python script
 * and runs that script through the shell. The table therefore exists twice, in FixtureSheet::cell
 * and in the openpyxl rows, and a change to one copy must be made in the other as well.
 */
#include "table_fixtures.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"

namespace testing {
namespace {

namespace ss = conferencia::spreadsheet;

// The folder, removed when the program ends.
struct BaseFolder {
    std::filesystem::path path;
    BaseFolder() {
        // An unset or empty TMPDIR falls back to /tmp. The process id in the name keeps test
        // programs that run at the same time from removing each other's files.
        const char *tmp = std::getenv("TMPDIR");
        path = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
               ("conferencia-reconciliation-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~BaseFolder() {
        // With an error_code a filesystem failure is dropped instead of thrown; an exception
        // leaving this destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path &baseFolder() {
    // Created at the first call and destroyed at normal exit, so a run that asks for no fixture
    // makes no folder.
    static const BaseFolder folder;
    return folder.path;
}

// Tabs and other control characters are not escaped and must not occur in `s`, since Python's json
// refuses them inside a string. UTF-8 bytes pass unchanged.
std::string jsonString(const std::string &s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// The fixture's table as the product's writers take it.
class FixtureSheet : public ss::SheetSource {
public:
    std::string sheetName() const override { return "Balancete"; }
    const std::vector<ss::Column> &columns() const override { return columns_; }
    size_t rowCount() const override { return 4; }
    // Rows count from 0 without the header, and there is no range check. The three number cells
    // are answered before the text table is consulted, so their nullptr entries there do not come
    // out as empty cells.
    ss::CellValue cell(size_t row, size_t column) const override {
        static const char *texts[4][3] = {{"1.1.2.01", "Clientes", nullptr},
                                          {nullptr, "Duplicatas ç", nullptr},
                                          {nullptr, nullptr, nullptr},
                                          {"2.1.1", nullptr, "7,5 C"}};
        if (row == 0 && column == 2) return ss::CellValue::ofNumber(1234.56);
        if (row == 1 && column == 0) return ss::CellValue::ofNumber(11202);
        if (row == 1 && column == 2) return ss::CellValue::ofNumber(-10);
        return texts[row][column] ? ss::CellValue::ofText(texts[row][column]) : ss::CellValue::null();
    }

private:
    std::vector<ss::Column> columns_ = {{"Conta", ss::ColumnKind::Text, 80},
                                        {"Descrição", ss::ColumnKind::Text, 120},
                                        {"Saldo", ss::ColumnKind::Money, 90}};
};

}  // namespace

std::filesystem::path fixtureFolder(const std::string &name) {
    // A second call with the same name returns the same folder with its files still in it, so
    // tests that share a name need different file names.
    auto folder = baseFolder() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

void writeTextFile(const std::filesystem::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

bool writeOpenpyxlTable(const std::filesystem::path &file, const std::vector<std::vector<std::string>> &rows) {
    std::string json = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        // An empty row becomes [], which the script still counts, so the rows after it keep their
        // numbers.
        json += r ? ",[" : "[";
        for (size_t c = 0; c < rows[r].size(); ++c) json += (c ? "," : "") + jsonString(rows[r][c]);
        json += "]";
    }
    json += "]";
    const auto script = file.string() + ".py";
    const auto data = file.string() + ".json";
    writeTextFile(data, json);
    // Turns "11202" into an integer cell and "1234.56" into a float, but "0.5" stays text because
    // it starts with 0. A text starting with "=" is stored by openpyxl as a formula.
    writeTextFile(script, R"(import json, re, sys
import openpyxl
rows = json.load(open(sys.argv[1], encoding='utf-8'))
book = openpyxl.Workbook()
sheet = book.active
for r, row in enumerate(rows, start=1):
    for c, text in enumerate(row, start=1):
        if text == '':
            continue
        if re.fullmatch(r'-?[0-9]+(\.[0-9]+)?', text) and not text.startswith('0') or text == '0':
            sheet.cell(row=r, column=c, value=float(text) if '.' in text else int(text))
        else:
            sheet.cell(row=r, column=c, value=text)
book.save(sys.argv[2])
)");
    // The single quotes allow spaces in the paths, which must hold no single quote themselves.
    // Output is discarded, so a missing openpyxl shows only as a nonzero exit status.
    const std::string command = "/usr/bin/python3 '" + script + "' '" + data + "' '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(file);
}

bool writeWorkbookFixture(const std::filesystem::path &file, WorkbookProducer producer) {
    FixtureSheet sheet;
    switch (producer) {
    case WorkbookProducer::Openpyxl:
        // The account 11202 is a number cell there too; "1.1.2.01" stays text.
        return writeOpenpyxlTable(file, {{"Conta", "Descrição", "Saldo"},
                                         {"1.1.2.01", "Clientes", "1234.56"},
                                         {"11202", "Duplicatas ç", "-10"},
                                         {},
                                         {"2.1.1", "", "7,5 C"}});
    case WorkbookProducer::OwnXlsx: ss::writeXlsx(file, {&sheet}); return true;
    case WorkbookProducer::OwnXls: ss::writeXls(file, {&sheet}); return true;
    }
    return false;
}

}  // namespace testing
