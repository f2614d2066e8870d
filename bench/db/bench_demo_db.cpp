// Time to build the demo database at a given scale (1,000,000 receivable
// titles by default), against the target of 60 seconds.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_clock.h"
#include "server/demo_database.h"

int main(int argc, char **argv) {
    long long scale = 1000000;
    std::string out = (std::filesystem::temp_directory_path() / "conferencia-bench-demo.db").string();
    // Arguments are read in name and value pairs, so a stray word shifts the pairing and a last
    // name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--scale") scale = std::atoll(argv[i + 1]);
        else if (a == "--out") out = argv[i + 1];
    }
    conferencia::server::DemoOptions options;
    options.scale = scale;
    options.rolePassword = "bench";
    // The same user and password that openDatabase falls back to, so the other benchmarks can log
    // in to this file without --user or --password.
    options.users.push_back({"bench", "bench"});
    const double seconds = conferencia::bench::secondsOf([&] { conferencia::server::createDemoDatabase(out, options); });
    // Below 1 meets the target: 45 s prints 0.75.
    std::printf("demo-db scale %lld: %.2f s (target < 60 s: ratio to target %.2f)\n", scale, seconds, seconds / 60.0);
    std::printf("file: %s (%.1f MB)\n", out.c_str(), std::filesystem::file_size(out) / 1e6);
    return 0;
}
