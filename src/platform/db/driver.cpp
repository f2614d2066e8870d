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
