/*
 * Hands the message to std::runtime_error, so what() returns it unchanged.
 */
#include "lookup/composition/composition_error.h"

namespace conferencia::lookup {

CompositionError::CompositionError(const std::string &message) : std::runtime_error(message) {}

}  // namespace conferencia::lookup
