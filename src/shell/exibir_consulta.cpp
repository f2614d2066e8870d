/*
 * Opens a consultation window, comparing two clocks handed in by the caller before a modal one.
 * The modeless path reads them too but ignores their difference.
 */
#include "shell/exibir_consulta.h"

#include <QDateTime>

#include "data/session_routines.h"

namespace conferencia::shell {

db::DateTime localNow() {
    // One reading serves both date and time, so midnight cannot fall between them.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Milliseconds become a fraction of a day: 500 of them add about 0.0000058.
    return db::toDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()) +
           t.msec() / 86'400'000.0;
}

Clocks defaultClocks() { return {[] { return data::DataHoraServidor(); }, localNow}; }

void ExibirConsulta(ui::Form &window, bool modal, const Clocks &clocks) {
    const db::DateTime server = clocks.server();
    const db::DateTime local = clocks.local();
    if (!modal) {
        window.show();
        return;
    }
    if (server - 0.125 > local || server + 0.125 < local) {
        window.app().dialogs().message(nullptr, ui::MessageKind::Warning, QString::fromUtf8(kClockWarning),
                                       ui::MessageButtons::Ok);
    } else {
        window.showModal();
    }
    window.destroyNow();
}

}  // namespace conferencia::shell
