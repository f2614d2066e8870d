/*
 * Walks through all the lines without stopping at a hit, so a later match overwrites an earlier
 * one.
 */
#include "lookup/composition/markers.h"

namespace conferencia::lookup {

std::optional<size_t> findMarker(const StatementLines &lines, std::string_view marker) {
    std::optional<size_t> found;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(marker) != std::string::npos) found = i;
    }
    return found;
}

}  // namespace conferencia::lookup
