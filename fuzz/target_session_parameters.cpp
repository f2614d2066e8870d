// Fuzz target: the parameter text a host leaves in the session table, as the
// library turns it into a connection's parameter list and language number.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/session_parameters.h"
#include "platform/db/connection_params.h"

using namespace conferencia;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const std::string cleaned = data::removeAll(std::string(text), "*BDE*");
    db::ConnectionParams params = db::ConnectionParams::fromText(cleaned);
    (void)data::languageNumber(params);
    for (const char *name : {"SERVER NAME", "USER NAME", "PASSWORD", "LANGUAGE", ""}) (void)params.valueOr(name, "-");

    // What fromText splits, joining the lines again gives back.
    std::string joined;
    for (const auto &line : params.lines()) joined += line + "\r\n";
    if (!(db::ConnectionParams::fromText(joined) == params)) std::abort();

    params.set("LANGUAGE", "2");
    if (data::languageNumber(params) != 2) std::abort();
    return 0;
}
