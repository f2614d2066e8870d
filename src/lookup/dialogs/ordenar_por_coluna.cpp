/*
 * Reorders a grid's query by one of its columns and falls back to the former statement when the
 * new one cannot be opened. The former text and the bound values are both saved before the query
 * is touched, and each change of statement is followed by binding the values again and reopening.
 */
#include "lookup/dialogs/ordenar_por_coluna.h"

#include <string>
#include <utility>
#include <vector>

#include "lookup/composition/column_order_toggle.h"
#include "lookup/dialogs/query_actions.h"
#include "lookup/dialogs/query_grid.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/silent_abort.h"

namespace conferencia::lookup {
namespace {

using ParameterCopy = std::vector<std::pair<std::string, db::ParamValue>>;

// Parameters without a value are left out, so restoring does not bind them by accident.
ParameterCopy copyParameters(const db::Query &query) {
    ParameterCopy copy;
    for (const db::Param &p : query.params())
        if (p.isBound()) copy.emplace_back(p.name(), p.value());
    return copy;
}

// A parameter the current statement lacks is skipped.
void restoreParameters(db::Query &query, const ParameterCopy &copy) {
    for (const auto &[name, value] : copy)
        if (query.hasParam(name)) query.bind(name, value);
}

}  // namespace

void OrdenarPorColuna(QueryGrid &grid, int column) {
    ui::DialogService &dialogs = ui::Application::instance()->dialogs();
    ui::BusyCursor busy(dialogs);
    db::Query *query = grid.query();
    if (!query) return;

    const ColumnOrderRewrite rewrite = rewriteColumnOrder(query->sql(), grid.fieldName(column).toStdString());
    const ParameterCopy parameters = copyParameters(*query);
    query->setSql({rewrite.newText});
    restoreParameters(*query, parameters);
    try {
        reopenQuery(*query, grid);
        // Success leaves here; a failure continues after the handler, so an error from the second
        // reopening is not caught by it.
        return;
    } catch (const std::exception &) {
    }
    dialogs.message(grid.window(), ui::MessageKind::Error, QStringLiteral("Erro no filtro!"), ui::MessageButtons::Ok);
    query->setSql(rewrite.previousLines);
    restoreParameters(*query, parameters);
    reopenQuery(*query, grid);
    // Thrown even though the old rows are back, so the caller's remaining steps do not run.
    throw ui::SilentAbort();
}

}  // namespace conferencia::lookup
