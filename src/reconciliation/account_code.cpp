#include "reconciliation/account_code.h"

namespace conferencia::reconciliation {

std::string normalizeAccount(std::string_view code) {
    std::string normalized;
    bool digit = false;
    for (char c : code) {
        if (c >= '0' && c <= '9') {
            normalized += c;
            digit = true;
        } else if (c >= 'a' && c <= 'z') {
            normalized += static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            normalized += c;
        }
    }
    return digit ? normalized : std::string();
}

}  // namespace conferencia::reconciliation
