/*
 * Keeps the one table of functions through which Library makes its windows, starting with plain
 * forms and a simple error box. Entries are looked up when called, so a replacement affects later
 * creations only.
 */
#include "shell/shared_object_factories.h"

#include "forms/base/C_Consult_Form5.h"

namespace conferencia::shell {

namespace {

// Both texts are captured as pointers and must outlive the factory, as string literals do.
SharedObjectFactories::FormFactory plainForm(const char *className, const char *reference) {
    return [className, reference] {
        ui::Form *form = ui::Form::create<ui::Form>();
        form->setObjectName(QString::fromLatin1(reference));
        form->setWindowTitle(QString::fromLatin1(className));
        return form;
    };
}

}  // namespace

SharedObjectFactories defaultSharedObjectFactories() {
    SharedObjectFactories f;
    f.F_PesquisaGlobal = plainForm("TF_PesquisaGlobal", "F_PesquisaGlobal");
    f.F_PesquisaGlobal2 = plainForm("TF_PesquisaGlobal2", "F_PesquisaGlobal2");
    f.F_PesquisaGlobal5 = plainForm("TF_PesquisaGlobal5", "F_PesquisaGlobal5");
    f.F_PesquisaGlobal5Report = plainForm("TF_PesquisaGlobal5Report", "F_PesquisaGlobal5Report");
    f.F_Erro = plainForm("TF_Erro", "F_Erro");
    f.translate = [](ui::Form *) -> ui::Application::ExceptionHandler {
        return [](QObject *, std::exception_ptr error) {
            // The application is looked up when the error arrives, not when the handler is made;
            // without one the error is dropped.
            if (auto *application = ui::Application::instance()) application->showDefaultError(error);
        };
    };
    f.consultation = [] {
        auto *window = ui::Form::create<forms::TF_Consult_Form5>();
        window->setObjectName(QStringLiteral("F_ConsultaFinanceiroContabil"));
        window->setWindowTitle(QStringLiteral("Consulta Conferência Financeira"));
        return window;
    };
    return f;
}

// Built on the first call and returned by reference, so a change made by one caller is seen by the
// next.
SharedObjectFactories &sharedObjectFactories() {
    static SharedObjectFactories factories = defaultSharedObjectFactories();
    return factories;
}

}  // namespace conferencia::shell
