#pragma once
// The library's life from load to unload: the start-up block, the three
// entry points and the check at unload. The exported C functions drive one
// instance of it; tests drive their own, in-process.
//
// Start-up (the constructor): Qt's start-up (the process's QApplication when
// it has one, else one of the library's own, which alone takes Qt's
// translations and the Brazilian formats for good: qt_translations.h), the
// library's application
// object, then the shared objects F_PesquisaGlobal, F_PesquisaGlobal2,
// F_PesquisaGlobal5, F_PesquisaGlobal5Report, F_Erro (hidden windows made by
// sharedObjectFactories()) and DataModule_Library, then FormatoData. Nothing
// connects to the database.

#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/datamodule_library.h"
#include "platform/db/host_handle.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "shell/exibir_consulta.h"

class QApplication;

namespace conferencia::shell {

class Library {
public:
    struct Options {
        data::Settings settings;
        std::string hostFolder;  // where "traducaodevexpress.ini" may be
        Clocks clocks;
        /// Installed in the application object before any shared object is
        /// made (tests script the dialogs); none keeps the Qt dialogs.
        std::function<std::unique_ptr<ui::DialogService>()> dialogs;

        /// What a host process gets: the user's settings, the folder of the
        /// process's executable, the real clocks.
        static Options forHostProcess();
    };

    explicit Library(Options options);
    /// Unload: reports "Need call dxFinalize before free library!" on
    /// standard error when LibExit was not called, then lets go of
    /// everything the library made (nothing of Qt's when the process's
    /// QApplication is gone already).
    ~Library();
    Library(const Library &) = delete;
    Library &operator=(const Library &) = delete;

    /// Takes over the host's connection (application window, Translate as
    /// the exception handler, then the database steps). Errors propagate.
    void DBSync(const conferencia_db_handle *handle);
    /// Creates a consultation window and runs ExibirConsulta on it. Refused
    /// after LibExit, and modelessly when the host runs no event loop that
    /// would deliver the window's events (host_event_loop.h).
    void Ex_F_ConsultaFinanceiroContabil(bool modal);
    /// Removes the exception handler, destroys the six shared objects in
    /// creation order and runs the postponed shut-down. A second call finds
    /// nothing to do.
    void LibExit();

    /// The postponed shut-down has not run yet.
    bool shutDownPending() const { return !shutDown_.empty(); }

    ui::Application &application() { return *application_; }
    ui::Form *F_PesquisaGlobal() const { return F_PesquisaGlobal_.data(); }
    ui::Form *F_PesquisaGlobal2() const { return F_PesquisaGlobal2_.data(); }
    ui::Form *F_PesquisaGlobal5() const { return F_PesquisaGlobal5_.data(); }
    ui::Form *F_PesquisaGlobal5Report() const { return F_PesquisaGlobal5Report_.data(); }
    ui::Form *F_Erro() const { return F_Erro_.data(); }
    data::TDataModule_Library *DataModule_Library() const { return DataModule_Library_.get(); }
    /// The consultation window launched last; empty after a modal launch.
    ui::Form *F_ConsultaFinanceiroContabil() const { return F_ConsultaFinanceiroContabil_.data(); }

    static constexpr const char *kUnloadWithoutExit = "Need call dxFinalize before free library!";

private:
    void startQt();

    Options options_;
    std::unique_ptr<QApplication> ownQt_;
    std::unique_ptr<ui::Application> application_;
    std::vector<std::function<void()>> shutDown_;  // run in reverse order
    QPointer<ui::Form> F_PesquisaGlobal_;
    QPointer<ui::Form> F_PesquisaGlobal2_;
    QPointer<ui::Form> F_PesquisaGlobal5_;
    QPointer<ui::Form> F_PesquisaGlobal5Report_;
    QPointer<ui::Form> F_Erro_;
    std::unique_ptr<data::TDataModule_Library> DataModule_Library_;
    QPointer<ui::Form> F_ConsultaFinanceiroContabil_;
};

}  // namespace conferencia::shell
