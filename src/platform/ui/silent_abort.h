#pragma once
// The silent abort: ends an action after its validation message has been
// shown. The application's dispatch passes over it without a report.

#include <exception>

namespace conferencia::ui {

struct SilentAbort : std::exception {
    const char *what() const noexcept override { return "Operation aborted"; }
};

}  // namespace conferencia::ui
