// Fuzz target: what "conferencia sql" is handed (the statement and --param
// values, in UTF-8 or Windows-1252) and text files that name no encoding.
// The first byte picks the encoding, the rest is the text. Whatever is
// accepted must be well-formed UTF-8: nothing malformed may reach the
// database or a cell; refusals are usage errors with a message.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/input_encoding.h"
#include "cli/param_argument.h"
#include "platform/text/text_file.h"

using namespace conferencia;

namespace {

void requireUtf8(std::string_view text) {
    if (!text::isValidUtf8(text)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const auto encoding = data[0] & 1 ? cli::InputEncoding::Windows1252 : cli::InputEncoding::Utf8;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    try {
        const std::string statement = cli::inputText(bytes, encoding, "a instrução");
        requireUtf8(statement);
        // Text that is UTF-8 already is taken as it is.
        if (encoding == cli::InputEncoding::Utf8 && statement != bytes) std::abort();
    } catch (const cli::UsageError &e) {
        requireUtf8(e.what());
    }
    try {
        const cli::ParamArgument param = cli::parseParamArgument(std::string(bytes), encoding);
        requireUtf8(param.name);
        requireUtf8(param.value.text);
    } catch (const cli::UsageError &e) {
        requireUtf8(e.what());
    }
    const text::FileText file = text::decodeTextFile(bytes);
    requireUtf8(file.text);
    requireUtf8(file.problem);
    if (file.problem.empty() == false && !file.text.empty()) std::abort();
    return 0;
}
