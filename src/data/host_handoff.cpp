#include "host_handoff.h"

#include <string>

#include "data/session_parameters.h"

namespace conferencia::data {

void attachToHost(TDataModule_Library &module, const conferencia_db_handle *handle) {
    db::Database &database = module.Database1();
    // Once the host hands its connection over, the library works on the
    // host's database only: after a refused handle it never falls back on a
    // login of its own to the settings' database, which may be another one.
    database.refuseOwnLogin(
        "a conexão com o banco de dados entregue pelo sistema não está disponível: chame DBSync com uma conexão "
        "aberta");
    try {
        database.close();
        // The host decides the driver: its handle's kind names it.
        database.attachHandle(handle, true);
        const std::string text = LerParametrosSessao();
        // The list cannot change while a handle is attached: let go, replace, attach again.
        database.close();
        database.setParams(db::ConnectionParams::fromText(text));
        database.attachHandle(handle, true);
    } catch (const std::exception &e) {
        // A refused handle leaves the connection closed; a failure after
        // attaching leaves it attached, with its previous list.
        database.refuseOwnLogin("a conexão com o banco de dados entregue pelo sistema foi recusada na última chamada "
                                "de DBSync (" + std::string(e.what()) + "); chame DBSync com uma conexão aberta");
        throw;
    }
    module.siLangDispatcher_Main().setActiveLanguage(languageNumber(database.params()));
    // The connection is the host's from now on: the passwords of a login of
    // our own are of no further use in the host's process.
    module.forgetSecrets();
}

}  // namespace conferencia::data
