// Fuzz target: the map file of "exportar --mapa" and the column choice text
// it carries. Every bad line must become a listed problem; what is read
// must write back to the same settings; what it keeps and what it says is
// well-formed UTF-8; nothing may crash or throw.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/utf8.h"
#include "reconciliation/map_file.h"

using namespace conferencia::reconciliation;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const MapFile map = parseMapFile(text);
    for (int list : {3, 5, 6, 7})
        if (!conferencia::text::isValidUtf8(map.settings.assignments.account(list))) std::abort();
    for (const ImportProblem &p : map.problems)
        if (!conferencia::text::isValidUtf8(problemText(p))) std::abort();
    const MapFile again = parseMapFile(mapFileText(map.settings));
    if (!again.problems.empty() || !(again.settings == map.settings)) std::abort();
    std::string error;
    if (auto choice = parseColumnChoice(text, &error)) {
        if (parseColumnChoice(columnChoiceText(*choice)) != choice) std::abort();
    }
    return 0;
}
