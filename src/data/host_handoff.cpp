#include "host_handoff.h"

#include "data/session_parameters.h"

namespace conferencia::data {

void attachToHost(TDataModule_Library &module, const conferencia_db_handle *handle) {
    db::Database &database = module.Database1();
    database.close();
    database.attachHandle(handle);
    const std::string text = LerParametrosSessao();
    // The list cannot change while a handle is attached: let go, replace, attach again.
    database.close();
    database.setParams(db::ConnectionParams::fromText(text));
    database.attachHandle(handle);
    module.siLangDispatcher_Main().setActiveLanguage(languageNumber(database.params()));
}

}  // namespace conferencia::data
