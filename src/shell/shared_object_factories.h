#pragma once
// How the library creates the windows of its shared objects and its
// consultation, and what the exception presenter's Translate is. Each entry
// can be replaced before the library starts (the windows of the lookup
// dialogs, of the presenter and of the consultation are classes of their own
// folders); the defaults are hidden plain forms named after their class, a
// Translate that shows the default error box, and the consultation base
// window captioned "Consulta Conferência Financeira".

#include <functional>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace conferencia::shell {

struct SharedObjectFactories {
    using FormFactory = std::function<ui::Form *()>;

    FormFactory F_PesquisaGlobal;
    FormFactory F_PesquisaGlobal2;
    FormFactory F_PesquisaGlobal5;
    FormFactory F_PesquisaGlobal5Report;
    FormFactory F_Erro;
    /// `Translate` of the presenter window made by F_Erro, as the handler of
    /// exceptions that escape the library's windows.
    std::function<ui::Application::ExceptionHandler(ui::Form *F_Erro)> translate;
    /// A new TF_ConsultaFinanceiroContabil (its creation handlers run).
    FormFactory consultation;
};

/// The factories the library uses; start with the defaults.
SharedObjectFactories &sharedObjectFactories();
/// The defaults described above.
SharedObjectFactories defaultSharedObjectFactories();

}  // namespace conferencia::shell
