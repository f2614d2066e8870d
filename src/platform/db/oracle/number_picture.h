#pragma once
// TO_CHAR's number pictures around the digits: the sign elements S, MI and
// PR, the currency elements $ and L, B (blank for zero), V (scaled by powers
// of ten) and EEEE (scientific notation), over the digit pictures of
// formatNumberPicture (9 0 , . G D FM).

#include <optional>
#include <string>
#include <string_view>

namespace conferencia::oracle {

struct NumberCharacters {
    char decimal = '.';
    char group = ',';
    std::string_view currency = "$";
};

/// TO_CHAR(value, picture). G and D write the given characters. Empty
/// optional with `error` set to Oracle's message naming the element for a
/// picture it cannot write.
std::optional<std::string> formatNumberModel(double value, std::string_view picture, const NumberCharacters &chars,
                                             std::string &error);

}  // namespace conferencia::oracle
