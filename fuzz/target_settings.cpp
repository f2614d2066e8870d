// Fuzz target: the settings file reader, over any file content. Reading may
// refuse a file with an exception; the values it gives are well-formed
// UTF-8 (a file in Windows-1252 or UTF-16 converted); it must never crash.

#include <cstdint>
#include <cstdlib>
#include <exception>

#include "data/settings.h"
#include "platform/text/utf8.h"
#include "temp_file.h"

using conferencia::data::Settings;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static conferencia::fuzz::TempFile file(".ini");
    const std::string &path = file.write(data, size);
    try {
        const Settings s = Settings::load(path);
        for (const char *key : {Settings::kRolePassword, Settings::kUserName, Settings::kPassword, Settings::kServerName})
            if (const auto value = s.value(key); value && !conferencia::text::isValidUtf8(*value)) std::abort();
    } catch (const std::exception &) {
        // A damaged file is refused with a message: a fine answer.
    }
    return 0;
}
