#pragma once
// Raised instead of composing a statement the database would reject anyway
// (no search column chosen, an operator the dialogs do not know). The
// message is meant for the user, in Portuguese.

#include <stdexcept>
#include <string>

namespace conferencia::lookup {

class CompositionError : public std::runtime_error {
public:
    explicit CompositionError(const std::string &message);
};

}  // namespace conferencia::lookup
