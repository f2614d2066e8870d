#include "cli/result_writer.h"

#include <cerrno>
#include <string>

#include "data/system_error_text.h"

namespace conferencia::cli {

void checkWritten(std::ostream &out) {
    if (out) return;
    // Mostly EPIPE: the reader of a pipe left (`| head`) while SIGPIPE is
    // ignored, as under systemd. The rest of the result would go nowhere.
    const int error = errno;
    throw OutputError(error ? "não foi possível escrever o resultado na saída: " + data::systemErrorText(error)
                            : std::string("não foi possível escrever o resultado na saída"));
}

}  // namespace conferencia::cli
