// Fuzz target: the control-text translation file ("traducaodevexpress.ini").

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "data/control_text_translation.h"
#include "platform/text/utf8.h"
#include "temp_file.h"

using conferencia::data::ControlTextTranslation;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static conferencia::fuzz::TempFile file(".ini");
    const std::string &path = file.write(data, size);
    ControlTextTranslation t;
    try {
        t.load(path);
    } catch (const std::runtime_error &) {
        // Documented refusal; the translation then stays as it was.
    }
    (void)t.active();
    (void)t.selectedLocale();
    (void)t.languageCount();
    // What the controls show is UTF-8, whatever the file was written in.
    for (const char *id : {"cxSFilterBoolOperatorAnd", "scxGridNoDataInfoText", "", "A"})
        if (const auto text = t.text(id); text && !conferencia::text::isValidUtf8(*text)) std::abort();
    return 0;
}
