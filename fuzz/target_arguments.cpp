// Fuzz target: the command's argument parsing. The input is the argument
// vector, words separated by NUL bytes (as the kernel hands them over).

#include <cstdint>
#include <string>
#include <vector>

#include "cli/arguments.h"

using namespace conferencia::cli;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    try {
        // The options of the commands that take the most.
        const Arguments a(args, {"database", "company", "param", "file", "empresa", "language", "scale", "seed"},
                          {"modeless", "force", "help"});
        for (const char *name : {"database", "company", "param", "file", "empresa", "language", "scale", "seed"}) {
            (void)a.value(name);
            (void)a.all(name);
            try {
                (void)a.required(name);
            } catch (const UsageError &) {
            }
            try {
                (void)a.integer(name);
            } catch (const UsageError &) {
            }
        }
        for (const char *name : {"modeless", "force", "help"}) (void)a.flag(name);
        (void)a.positional();
    } catch (const UsageError &) {
        // Refused with a message: a fine answer.
    } catch (const HelpRequested &) {
        // -h or --help: the command prints its help.
    }
    return 0;
}
