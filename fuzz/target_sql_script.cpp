// Fuzz target: a script given to "conferencia sql" (a file, standard input,
// the console's lines), split into its statements. Every statement lies
// within the script, starts on a line not before the previous one, is not
// blank, and a well-formed UTF-8 script gives well-formed UTF-8 statements
// (the splitter cuts only at ASCII signs).

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/sql_script_splitter.h"
#include "platform/text/text_file.h"

using namespace conferencia;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char *>(data), size);
    int lines = 1;
    for (const char c : script)
        if (c == '\n') ++lines;
    const bool utf8 = text::isValidUtf8(script);
    int previous = 0;
    for (const auto &s : cli::splitSqlScript(script)) {
        if (s.line < 1 || s.line > lines || s.line < previous) std::abort();
        if (s.text.find_first_not_of(" \t\r\n\f") == std::string::npos) std::abort();
        if (utf8 && !text::isValidUtf8(s.text)) std::abort();
        (void)cli::transactionControlOf(s.text);
        previous = s.line;
    }
    return 0;
}
