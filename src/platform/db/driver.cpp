#include "driver.h"


namespace conferencia::db {
namespace {

std::vector<std::shared_ptr<Driver>> &drivers() {
    static std::vector<std::shared_ptr<Driver>> list;
    return list;
}

}  // namespace

void registerDriver(std::shared_ptr<Driver> driver) {
    auto &list = drivers();
    for (auto &d : list)
        if (equalsIgnoreCase(d->name(), driver->name())) {
            d = std::move(driver);
            return;
        }
    list.push_back(std::move(driver));
}

std::shared_ptr<Driver> findDriver(const std::string &name) {
    for (auto &d : drivers())
        if (equalsIgnoreCase(d->name(), name)) return d;
    return nullptr;
}

std::shared_ptr<Driver> findDriverForHandleKind(int32_t kind) {
    if (kind == 0) return nullptr;
    for (auto &d : drivers())
        if (d->handleKind() == kind) return d;
    return nullptr;
}

}  // namespace conferencia::db

namespace conferencia::db {

ExecutionResult DriverConnection::executeForward(const std::string &statement, const NamedParams &params,
                                                 RowReceiver &receiver) {
    RowSet rows;
    const ExecutionResult result = execute(statement, params, &rows);
    if (!result.hasRows) return result;
    receiver.columns(rows.columns());
    ForwardRow row;
    for (size_t r = 0; r < rows.rowCount(); ++r) {
        row.reset(rows.columnCount());
        for (size_t c = 0; c < rows.columnCount(); ++c) {
            const Cell &cell = rows.cell(r, c);
            if (cell.kind == Cell::Text) row.setText(row.cell(c), rows.text(cell));
            else row.cell(c) = cell;
        }
        receiver.row(row);
    }
    return result;
}

}  // namespace conferencia::db
