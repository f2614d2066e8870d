// Spreadsheet export benchmarks, each side in a child process of its own so
// that its peak memory (ru_maxrss) is its own:
//  - XLSX: writeXlsx against a bare libxlsxwriter program writing the same
//    cells in constant-memory mode (target: at least 3 times faster);
//  - XLS: writeXls against python3-xlwt writing the same cells (target: at
//    least 10 times faster).
// Usage: spreadsheet_bench [--rows N] [--xls-rows N] [--repeat N] [--keep DIR]
//   --rows sets the XLSX rows (default 1,000,000) and, up to 65,000, the XLS rows.
//   --repeat runs both sides of each pair that many times, alternating; the
//   XLSX figures are the medians of the runs and of the pairwise ratios, the
//   XLS ones each side's fastest run: the machine is shared, and a disk or
//   CPU burst from elsewhere should not decide a ratio (default 3).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "platform/spreadsheet/sheet_source.h"
#include "platform/spreadsheet/xls_writer.h"
#include "platform/spreadsheet/xlsx_writer.h"

namespace {

namespace fs = std::filesystem;
namespace sheet = conferencia::spreadsheet;

// Times two pairs of spreadsheet exports and reports how much faster one side of each pair is.
// Both sides of a pair take their cells from benchCell and their footer sums from benchSums,
// through BenchSource or directly. main hands each export to measureChild as a job; the child
// returns only an exit status, and the parent gets time and memory from the kernel and the size
// from the file written. median then condenses the XLSX runs and best the XLS runs, before
// printLine shows them. Targets affect only the printed text, while failed runs also decide the
// exit code.
sheet::ColumnKind kindOf(bench::Kind kind) {
    switch (kind) {
    case bench::Kind::Text: return sheet::ColumnKind::Text;
    case bench::Kind::Integer: return sheet::ColumnKind::Integer;
    case bench::Kind::Money: return sheet::ColumnKind::Money;
    case bench::Kind::Date: return sheet::ColumnKind::Date;
    case bench::Kind::DateTime: return sheet::ColumnKind::DateTime;
    }
    // Reached only by a value outside the five enumerators, since each of them returns inside the
    // switch.
    return sheet::ColumnKind::Text;
}

// The benchmark rows as the writers see a grid.
class BenchSource : public sheet::SheetSource {
public:
    // Columns keep the order of kColumns, so an index given to cell() selects the matching case in
    // benchCell.
    explicit BenchSource(std::size_t rows) : rows_(rows) {
        for (const auto &column : bench::kColumns) columns_.push_back({column.caption, kindOf(column.kind), column.widthPixels});
    }
    std::string sheetName() const override { return "Dados"; }
    const std::vector<sheet::Column> &columns() const override { return columns_; }
    std::size_t rowCount() const override { return rows_; }
    sheet::CellValue cell(std::size_t row, std::size_t column) const override {
        const bench::BenchCell cell = bench::benchCell(row, static_cast<int>(column), buffer_);
        if (cell.isText) return sheet::CellValue::ofText(cell.text);
        return sheet::CellValue::ofNumber(cell.number);
    }
    // Returns one entry per column, with sums only in the money columns 10 and 11. For two rows
    // these are 10.00 + 10.37 = 20.37 and 0.00 + 0.13 = 0.13. Each call walks all the rows again.
    std::vector<sheet::FooterCell> footer() const override {
        double valor = 0, aberto = 0;
        bench::benchSums(rows_, valor, aberto);
        std::vector<sheet::FooterCell> cells(bench::kColumnCount);
        cells[10] = sheet::FooterCell::sum(valor);
        cells[11] = sheet::FooterCell::sum(aberto);
        return cells;
    }

private:
    std::size_t rows_;
    std::vector<sheet::Column> columns_;
    // Scratch space for formatted texts, mutable because cell() is const. The next formatted text
    // overwrites it, so one source must not be read from two threads at once.
    mutable char buffer_[64];
};

// The comparison program: libxlsxwriter alone, constant memory, the same
// cells, formats, widths and footer.
int bareLibxlsxwriter(std::size_t rows, const fs::path &file) {
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so rows must be written top
    // to bottom: captions, data, then footer.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.c_str(), &options);
    if (!book) return 1;
    lxw_worksheet *ws = workbook_add_worksheet(book, "Dados");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *formats[5];
    // Indexed by the value of bench::Kind, so the order must follow that enum: Money is 2 and gets
    // "#,##0.00". Text is 0 and has no number format.
    const char *codes[5] = {nullptr, "0", "#,##0.00", "dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss"};
    for (int i = 0; i < 5; ++i) {
        formats[i] = workbook_add_format(book);
        if (codes[i]) format_set_num_format(formats[i], codes[i]);
    }
    lxw_format *moneyBold = workbook_add_format(book);
    format_set_num_format(moneyBold, "#,##0.00");
    format_set_bold(moneyBold);
    for (int c = 0; c < bench::kColumnCount; ++c) {
        worksheet_set_column_pixels(ws, c, c, bench::kColumns[c].widthPixels, nullptr);
        worksheet_write_string(ws, 0, c, bench::kColumns[c].caption, bold);
    }
    std::string text;
    char buffer[64];
    for (std::size_t row = 0; row < rows; ++row) {
        for (int c = 0; c < bench::kColumnCount; ++c) {
            const bench::BenchCell cell = bench::benchCell(row, c, buffer);
            if (cell.isText) {
                // The library expects a terminated C string, which a string_view does not promise,
                // hence the copy. Reusing one string lets its storage serve later cells.
                text.assign(cell.text);
                worksheet_write_string(ws, static_cast<lxw_row_t>(row + 1), c, text.c_str(), nullptr);
            } else {
                worksheet_write_number(ws, static_cast<lxw_row_t>(row + 1), c, cell.number,
                                       formats[static_cast<int>(bench::kColumns[c].kind)]);
            }
        }
    }
    double valor = 0, aberto = 0;
    bench::benchSums(rows, valor, aberto);
    // Row 0 holds the captions and the data fills rows 1 to `rows`, so the footer lands on rows +
    // 1. With 1,000,000 rows that is index 1,000,001, still within the 1,048,576 rows of an XLSX
    // sheet.
    worksheet_write_number(ws, static_cast<lxw_row_t>(rows + 1), 10, valor, moneyBold);
    worksheet_write_number(ws, static_cast<lxw_row_t>(rows + 1), 11, aberto, moneyBold);
    // Closing is what assembles the file and frees the workbook with its formats, so a write error
    // can surface here and must reach the exit status.
    return workbook_close(book) == LXW_NO_ERROR ? 0 : 1;
}

// Figures of one child, or of several condensed into one. `ok` starts false, so a default Measure
// counts as a failed run.
struct Measure {
    double seconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
    std::uintmax_t bytes = 0;
    bool ok = false;
};

// Runs `job` in a forked child; its exit status tells success.
Measure measureChild(const std::function<int()> &job, const fs::path &output) {
    std::fflush(nullptr);  // or the child would print the parent's pending output again
    // Taken before the fork, so the wall time includes creating the child and waiting for it to
    // end.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    if (pid == 0) {
        // Stays 1 if the job throws a std::exception, so the parent sees a failure.
        int status = 1;
        try {
            status = job();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        // _exit skips the stdio flush, so anything the job printed would be lost without this.
        std::fflush(nullptr);
        ::_exit(status);
    }
    Measure measure;
    int status = 0;
    struct rusage usage {};
    // wait4 returns the resource usage of this one child, where getrusage for children would mix
    // in the earlier ones.
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return measure;
    measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // User plus system time; the microsecond parts are added separately and may together exceed
    // one second.
    measure.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // Linux reports ru_maxrss in KiB.
    measure.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // A child ended by a signal has no exit status and counts as failed.
    measure.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::error_code ignored;
    measure.bytes = fs::file_size(output, ignored);
    return measure;
}

// Keeps the fastest of several runs; failed only if every run failed.
Measure best(const Measure &a, const Measure &b) {
    // Also takes the first run, because callers start from a default Measure whose `ok` is false.
    if (!a.ok) return b;
    if (!b.ok) return a;
    return a.seconds <= b.seconds ? a : b;
}

// Takes a copy, so sorting leaves the caller's order alone. {3, 1, 2} gives 2, {1, 2, 4, 8} gives
// (2 + 4) / 2 = 3, and an empty list gives 0.
double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each figure's median over the runs; failed if any run failed.
Measure median(const std::vector<Measure> &runs) {
    std::vector<double> seconds, cpu, peak;
    Measure m;
    m.ok = !runs.empty();
    for (const Measure &run : runs) {
        seconds.push_back(run.seconds);
        cpu.push_back(run.cpuSeconds);
        peak.push_back(run.peakMiB);
        // The last run's size stands for all, as every run writes the same cells.
        m.bytes = run.bytes;
        m.ok = m.ok && run.ok;
    }
    // Each figure has its own median, so the result may combine values from different runs.
    m.seconds = medianOf(seconds);
    m.cpuSeconds = medianOf(cpu);
    m.peakMiB = medianOf(peak);
    return m;
}

void printLine(const char *label, const Measure &m) {
    std::printf("  %-20s %8.3f s (cpu %7.3f s)   peak %7.1f MiB   file %7.1f MiB%s\n", label, m.seconds, m.cpuSeconds, m.peakMiB,
                static_cast<double>(m.bytes) / (1024.0 * 1024.0), m.ok ? "" : "   FAILED");
}

std::size_t parseCount(const char *text) {
    char *end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    // Trailing characters are rejected: "12x" stops at the x and ends the program with 2, the same
    // code as a usage error.
    if (!end || *end) {
        std::fprintf(stderr, "not a row count: %s\n", text);
        std::exit(2);
    }
    return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char **argv) {
    std::size_t xlsxRows = 1'000'000;
    std::size_t xlsRows = 65'000;
    fs::path keep;
    int repeat = 3;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--rows" && i + 1 < argc) {
            xlsxRows = parseCount(argv[++i]);
            // Options apply in order, so a later --xls-rows overrides this value and a later
            // --rows replaces it again. --rows 200000 gives 65,000 XLS rows.
            xlsRows = std::min<std::size_t>(xlsxRows, 65'000);
        } else if (arg == "--xls-rows" && i + 1 < argc) {
            // 65,534 data rows plus captions and footer make 65,536, the most an XLS sheet can
            // hold.
            xlsRows = std::min<std::size_t>(parseCount(argv[++i]), 65'534);
        } else if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, static_cast<int>(parseCount(argv[++i])));
        } else if (arg == "--keep" && i + 1 < argc) {
            keep = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--rows N] [--xls-rows N] [--repeat N] [--keep DIR]\n", argv[0]);
            return 2;
        }
    }
    std::string pattern = (fs::temp_directory_path() / "sheet-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name only after this
    // call.
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path folder = keep.empty() ? fs::path(pattern) : keep;
    fs::create_directories(folder);

    std::printf("XLSX export, %zu rows x %d columns, median of %d alternating runs\n", xlsxRows, bench::kColumnCount,
                repeat);
    const fs::path oursXlsx = folder / "ours.xlsx";
    const fs::path bareXlsx = folder / "bare.xlsx";
    std::vector<Measure> bareRuns, ourRuns;
    std::vector<double> speedUps, cpuRatios;
    for (int run = 0; run < repeat; ++run) {
        // The two sides of a pair run back to back so that they meet a similar machine load.
        bareRuns.push_back(measureChild([&] { return bareLibxlsxwriter(xlsxRows, bareXlsx); }, bareXlsx));
        ourRuns.push_back(measureChild(
            [&] {
                BenchSource source(xlsxRows);
                sheet::writeXlsx(oursXlsx, {&source});
                return 0;
            },
            oursXlsx));
        // Above 1 means writeXlsx was faster: 6.0 s against 1.5 s gives 4.
        speedUps.push_back(bareRuns.back().seconds / ourRuns.back().seconds);
        cpuRatios.push_back(bareRuns.back().cpuSeconds / ourRuns.back().cpuSeconds);
    }
    const Measure ours = median(ourRuns), bare = median(bareRuns);
    printLine("writeXlsx", ours);
    printLine("bare libxlsxwriter", bare);
    // The median of the pairwise ratios, not the ratio of the medians. Pairs 6/2, 9/2.5 and 8/4
    // give 3, 3.6 and 2, so 3, whereas the medians 8 and 2.5 would give 3.2.
    const double xlsxSpeedUp = medianOf(speedUps);
    std::printf("  libxlsxwriter / ours %.2fx (target >= 3x): %s; cpu %.2fx\n\n", xlsxSpeedUp,
                xlsxSpeedUp >= 3 ? "met" : "MISSED", medianOf(cpuRatios));

    std::printf("XLS export, %zu rows x %d columns, best of %d\n", xlsRows, bench::kColumnCount, repeat);
    const fs::path oursXls = folder / "ours.xls";
    const fs::path xlwtXls = folder / "xlwt.xls";
    const std::string rowsText = std::to_string(xlsRows);
    // Literals are joined at compile time, so SPREADSHEET_BENCH_DIR must be defined as a quoted
    // string.
    const std::string script = SPREADSHEET_BENCH_DIR "/xlwt_export.py";
    Measure ourXls, xlwt;
    for (int run = 0; run < repeat; ++run) {
        ourXls = best(ourXls, measureChild(
                                  [&] {
                                      BenchSource source(xlsRows);
                                      sheet::writeXls(oursXls, {&source});
                                      return 0;
                                  },
                                  oursXls));
        xlwt = best(xlwt, measureChild(
                              [&] {
                                  ::execl("/usr/bin/python3", "python3", script.c_str(), rowsText.c_str(),
                                          xlwtXls.c_str(), static_cast<char *>(nullptr));
                                  // Reached only when execl fails, since success replaces the
                                  // child's program. The nonzero status marks the run as failed.
                                  return 127;
                              },
                              xlwtXls));
    }
    printLine("writeXls", ourXls);
    printLine("python3-xlwt", xlwt);
    const double speedUp = xlwt.seconds / ourXls.seconds;
    std::printf("  xlwt / ours %.1fx (target >= 10x): %s\n", speedUp, speedUp >= 10 ? "met" : "MISSED");

    // A folder named with --keep is left in place with its files.
    if (keep.empty()) fs::remove_all(folder);
    // A missed target still exits with 0; only failed measurements give 1.
    return ours.ok && bare.ok && ourXls.ok && xlwt.ok ? 0 : 1;
}
