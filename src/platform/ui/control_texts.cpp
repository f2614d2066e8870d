#include "platform/ui/control_texts.h"

namespace conferencia::ui {

namespace {
ControlTextSource &source() {
    static ControlTextSource s;
    return s;
}
}  // namespace

void setControlTextSource(ControlTextSource s) { source() = std::move(s); }

QString controlText(const char *identifier, const QString &builtIn) {
    if (const auto &s = source()) {
        if (auto text = s(identifier)) return *text;
    }
    return builtIn;
}

}  // namespace conferencia::ui
