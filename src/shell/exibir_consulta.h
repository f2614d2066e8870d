#pragma once
// The launch of a consultation window with the server-clock check.

#include <functional>

#include "platform/db/date_time.h"
#include "platform/ui/form.h"

namespace conferencia::shell {

/// The two clocks the launch compares.
struct Clocks {
    std::function<db::DateTime()> server;  // the server's date and time (DataHoraServidor)
    std::function<db::DateTime()> local;   // the computer's local date and time
};

/// The server's clock through the shared connection and the local clock.
Clocks defaultClocks();
/// The computer's local date and time as a day count (milliseconds kept).
db::DateTime localNow();

inline constexpr const char *kClockWarning = "Data/hora do servidor é muito diferente do computador local.";

/// ExibirConsulta: reads both clocks (in either mode; a failure to read the
/// server propagates and leaves the window hidden and alive). Modal: when
/// the clocks differ by more than 0.125 day (three hours; exactly three
/// passes) the warning is shown instead of the window; either way the
/// window is destroyed afterwards. Modeless: shows the window and returns.
void ExibirConsulta(ui::Form &window, bool modal, const Clocks &clocks);

}  // namespace conferencia::shell
