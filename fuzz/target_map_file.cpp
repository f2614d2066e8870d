// Fuzz target: the map file of "exportar --mapa" and the column choice text
// it carries. Every bad line must become a listed problem; what is read
// must write back to the same settings; nothing may crash or throw.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "reconciliation/map_file.h"

using namespace conferencia::reconciliation;

extern "C" int LLVMFuzzerInitialize(int *, char ***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const MapFile map = parseMapFile(text);
    const MapFile again = parseMapFile(mapFileText(map.settings));
    if (!again.problems.empty() || !(again.settings == map.settings)) std::abort();
    std::string error;
    if (auto choice = parseColumnChoice(text, &error)) {
        if (parseColumnChoice(columnChoiceText(*choice)) != choice) std::abort();
    }
    return 0;
}
