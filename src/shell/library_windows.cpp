/*
 * Fills the shared factory table with makers of the library's own window classes. No window is
 * created here; that happens when Library calls the entries, so this has to run before a Library
 * is constructed.
 */
#include "shell/library_windows.h"

#include "consultation/U_ConsultaFinanceiroContabil.h"
#include "forms/base/U_Erro.h"
#include "lookup/dialogs/tf_pesquisa_global.h"
#include "lookup/dialogs/tf_pesquisa_global2.h"
#include "lookup/dialogs/tf_pesquisa_global5.h"
#include "lookup/dialogs/tf_pesquisa_global5_report.h"
#include "shell/shared_object_factories.h"

namespace conferencia::shell {
namespace {

// T must derive from ui::Form. The lambda keeps only the pointer to the name, so callers pass
// string literals.
template <class T>
SharedObjectFactories::FormFactory formOf(const char *reference) {
    return [reference] {
        ui::Form *form = ui::Form::create<T>();
        form->setObjectName(QString::fromLatin1(reference));
        return form;
    };
}

}  // namespace

void installLibraryWindows() {
    auto &f = sharedObjectFactories();
    f.F_PesquisaGlobal = formOf<lookup::TF_PesquisaGlobal>("F_PesquisaGlobal");
    f.F_PesquisaGlobal2 = formOf<lookup::TF_PesquisaGlobal2>("F_PesquisaGlobal2");
    f.F_PesquisaGlobal5 = formOf<lookup::TF_PesquisaGlobal5>("F_PesquisaGlobal5");
    f.F_PesquisaGlobal5Report = formOf<lookup::TF_PesquisaGlobal5Report>("F_PesquisaGlobal5Report");
    f.F_Erro = formOf<forms::TF_Erro>("F_Erro");
    f.translate = [](ui::Form *presenter) -> ui::Application::ExceptionHandler {
        // The cast is unchecked and holds because F_Erro above makes a TF_Erro; replace both
        // entries together. The handler keeps the bare pointer, so it must be removed before the
        // window is destroyed.
        auto *erro = static_cast<forms::TF_Erro *>(presenter);
        return [erro](QObject *sender, std::exception_ptr error) { erro->Translate(sender, error); };
    };
    f.consultation = formOf<consultation::TF_ConsultaFinanceiroContabil>("F_ConsultaFinanceiroContabil");
}

}  // namespace conferencia::shell
