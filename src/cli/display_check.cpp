#include "cli/display_check.h"

#include <cstdlib>
#include <stdexcept>

namespace conferencia::cli {
namespace {

bool isSet(const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
}

}  // namespace

void requireDisplay() {
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) return;
    throw std::runtime_error(
        "não há tela para abrir a janela: DISPLAY e WAYLAND_DISPLAY estão vazias (numa sessão por ssh, "
        "use ssh -X; para testar sem tela, QT_QPA_PLATFORM=offscreen)");
}

}  // namespace conferencia::cli
