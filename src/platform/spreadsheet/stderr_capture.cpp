#include "platform/spreadsheet/stderr_capture.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <sstream>

namespace conferencia::spreadsheet {
namespace {

bool isLibraryLine(const std::string &line) { return line.rfind("[ERROR]", 0) == 0 || line.rfind("[WARNING]", 0) == 0; }

}  // namespace

std::string withLibraryMessagesCaptured(const std::function<void()> &call) {
    static std::mutex mutex;
    // Never closed: a thread that took the redirected stderr just before it
    // was put back still writes into a valid stream.
    static FILE *scratch = std::tmpfile();
    const std::lock_guard<std::mutex> lock(mutex);
    if (!scratch) {
        call();
        return {};
    }
    FILE *const real = stderr;
    std::fflush(real);
    stderr = scratch;
    struct Restore {
        FILE *real;
        ~Restore() { stderr = real; }
    } restore{real};
    call();
    stderr = real;

    std::fflush(scratch);
    const long size = std::ftell(scratch);
    if (size <= 0) return {};
    std::string text(static_cast<size_t>(size), '\0');
    std::rewind(scratch);
    text.resize(std::fread(text.data(), 1, text.size(), scratch));
    std::rewind(scratch);
    if (::ftruncate(fileno(scratch), 0) != 0) {
        // A scratch file that cannot be emptied keeps growing; harmless.
    }

    std::string library, others;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) (isLibraryLine(line) ? library : others) += line + "\n";
    if (!others.empty()) std::fputs(others.c_str(), real);
    return library;
}

}  // namespace conferencia::spreadsheet
