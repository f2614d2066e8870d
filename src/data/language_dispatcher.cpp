/*
 * Maps a language number to its English name; an unlisted number gives an empty string, not an
 * error.
 */
#include "language_dispatcher.h"

namespace conferencia::data {

std::string LanguageDispatcher::languageName(int number) {
    switch (number) {
        case 1: return "Portuguese";
        case 2: return "Spanish";
        case 3: return "English";
        default: return {};
    }
}

}  // namespace conferencia::data
