#include "shell/last_error.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace conferencia::shell {
namespace {

// A plain buffer, not a std::string: a thread_local with a destructor would
// register a thread-exit callback that keeps the library from unloading.
thread_local char t_message[2048];

const char *messageOf(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "Erro desconhecido na biblioteca.";
    }
}

}  // namespace

void clearLastError() noexcept { t_message[0] = '\0'; }

void setLastError(std::exception_ptr error) noexcept {
    const char *message = messageOf(error);
    size_t length = std::strlen(message);
    if (length >= sizeof t_message) {
        length = sizeof t_message - 1;
        // Do not cut a UTF-8 sequence in two.
        while (length > 0 && (static_cast<unsigned char>(message[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(t_message, message, length);
    t_message[length] = '\0';
}

const char *lastError() noexcept { return t_message; }

void reportWithoutApplication(std::exception_ptr error) noexcept {
    std::fprintf(stderr, "conferencia: %s\n", messageOf(error));
}

}  // namespace conferencia::shell
