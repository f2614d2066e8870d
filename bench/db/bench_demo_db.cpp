// Time to build the demo database at a given scale and history (5,000,000
// receivable titles over five years by default), with its books, against
// the target of 3 minutes.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_clock.h"
#include "server/demo_database.h"

int main(int argc, char **argv) {
    long long scale = 5000000;
    int years = 5;
    std::string out = (std::filesystem::temp_directory_path() / "conferencia-bench-demo.db").string();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--scale") scale = std::atoll(argv[i + 1]);
        else if (a == "--anos") years = std::atoi(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
    }
    conferencia::server::DemoOptions options;
    options.scale = scale;
    options.years = years;
    options.rolePassword = "bench";
    options.users.push_back({"bench", "bench"});
    conferencia::server::DemoBooks books;
    const double seconds =
        conferencia::bench::secondsOf([&] { books = conferencia::server::createDemoDatabase(out, options); });
    constexpr double target = 180.0;
    std::printf("demo-db scale %lld, %d years: %.2f s | target %.0f s | ratio to target %.2f\n", scale, years, seconds,
                target, seconds / target);
    std::printf("journal entries %lld, manifest lines %zu, trial balances %zu\n", static_cast<long long>(books.entries),
                books.faults.size(), books.monthEnds.size());
    std::printf("file: %s (%.1f MB)\n", out.c_str(), std::filesystem::file_size(out) / 1e6);
    return 0;
}
