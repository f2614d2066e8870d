#include "host_handoff.h"

#include "data/session_parameters.h"

namespace conferencia::data {

void attachToHost(TDataModule_Library &module, const conferencia_db_handle *handle) {
    db::Database &database = module.Database1();
    database.close();
    // The host decides the driver: its handle's kind names it.
    database.attachHandle(handle, true);
    const std::string text = LerParametrosSessao();
    // The list cannot change while a handle is attached: let go, replace, attach again.
    database.close();
    database.setParams(db::ConnectionParams::fromText(text));
    database.attachHandle(handle, true);
    module.siLangDispatcher_Main().setActiveLanguage(languageNumber(database.params()));
}

}  // namespace conferencia::data
