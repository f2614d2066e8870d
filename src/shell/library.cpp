#include "shell/library.h"

#include <QApplication>
#include <QLocale>

#include <clocale>
#include <iostream>
#include <string>
#include <stdexcept>

#include "data/host_handoff.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/embedded_odbc_driver.h"
#include "platform/ui/control_texts.h"
#include "platform/ui/qt_translations.h"
#include "shell/executable_folder.h"
#include "shell/formato_data.h"
#include "shell/host_event_loop.h"
#include "shell/shared_object_factories.h"

namespace conferencia::shell {

namespace {

// Destroys a shared window: take it, empty the reference, then destroy it.
void destroyShared(QPointer<ui::Form> &reference) {
    // Code that runs during the destruction finds the reference already empty. A window that is
    // gone already leaves the QPointer null, and nothing happens.
    QPointer<ui::Form> taken = reference;
    reference.clear();
    if (taken) taken->destroyNow();
}

}  // namespace

Library::Options Library::Options::forHostProcess() {
    Options options;
    options.settings = data::Settings::loadDefault();
    options.hostFolder = executableFolder();
    options.clocks = defaultClocks();
    return options;
}

Library::Library(Options options) : options_(std::move(options)) {
    startQt();
    application_ = std::make_unique<ui::Application>();
    if (options_.dialogs) application_->setDialogService(options_.dialogs());
    // The library's own copy of the database layer needs the drivers whose
    // handles a host may hand over.
    db::registerEmbeddedDriver();
    db::registerOdbcDriver();

    auto &factories = sharedObjectFactories();
    F_PesquisaGlobal_ = factories.F_PesquisaGlobal();
    F_PesquisaGlobal2_ = factories.F_PesquisaGlobal2();
    F_PesquisaGlobal5_ = factories.F_PesquisaGlobal5();
    F_PesquisaGlobal5Report_ = factories.F_PesquisaGlobal5Report();
    F_Erro_ = factories.F_Erro();

    ui::Application *application = application_.get();
    const QString decimalPoint = ui::libraryLocale().decimalPoint();
    DataModule_Library_ = std::make_unique<data::TDataModule_Library>(
        options_.settings, options_.hostFolder,
        [application](const std::exception &e) {
            application->reportException(nullptr, std::make_exception_ptr(std::runtime_error(e.what())));
        },
        decimalPoint.size() == 1 ? decimalPoint.at(0).toLatin1() : '.');
    // The module keeps the copy its own login needs; this one is wiped.
    options_.settings.forgetSecrets();

    setFormatoData(formatoDataFor(regionalDateSeparator()));
}

void Library::startQt() {
    // Qt's start-up: the host's application object when it has one.
    if (!QApplication::instance()) {
        static int argc = 1;
        static char name[] = "conferencia";
        static char *argv[] = {name, nullptr};
        // Qt's start-up sets the C library's locale from the environment; the
        // process's locale is the host's, as the host set it.
        const char *current = std::setlocale(LC_ALL, nullptr);  // locale-dependent on purpose
        const std::string hostLocale = current ? current : "C";
        ownQt_ = std::make_unique<QApplication>(argc, argv);
        std::setlocale(LC_ALL, hostLocale.c_str());  // locale-dependent on purpose
    } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        throw std::runtime_error(
            "O programa hospedeiro usa o Qt sem janelas (QCoreApplication em vez de QApplication): a "
            "biblioteca não tem como mostrar as suas.");
    }
    // Only Qt of the library's own may take its translations and formats for
    // good; a host's application keeps its own (qt_translations.h).
    if (ownQt_) {
        ui::installQtTranslations();
        ui::useBrazilianFormatsWithoutRegionalSettings();
    }
    // The controls' own texts follow the translation file while the data
    // module lives; the shut-down takes the translation away again.
    ui::setControlTextSource([this](const char *identifier) -> std::optional<QString> {
        if (!DataModule_Library_) return std::nullopt;
        auto text = DataModule_Library_->cxLocalizer().text(identifier);
        if (!text) return std::nullopt;
        return QString::fromStdString(*text);
    });
    shutDown_.push_back([] { ui::setControlTextSource({}); });
}

Library::~Library() {
    if (shutDownPending()) {
        std::cerr << kUnloadWithoutExit << std::endl;
        for (auto it = shutDown_.rbegin(); it != shutDown_.rend(); ++it) (*it)();
        shutDown_.clear();
    }
    DataModule_Library_.reset();
    // Releasing leaks the application object on purpose, since its destructor must not run without
    // Qt.
    if (!QCoreApplication::instance()) {
        // The host's Qt is gone already: its windows cannot be touched any more.
        (void)application_.release();
        return;
    }
    application_.reset();
    // Last, so that Qt outlives the objects built on it.
    ownQt_.reset();
}

void Library::DBSync(const conferencia_db_handle *handle) {
    // After LibExit the presenter is gone: nothing may be installed again.
    if (!DataModule_Library_)
        throw std::logic_error("DBSync foi chamada depois de LibExit: após LibExit só LibExit pode ser chamada.");
    application_->ensureApplicationWindow();
    application_->setExceptionHandler(sharedObjectFactories().translate(F_Erro_.data()));
    data::attachToHost(*DataModule_Library_, handle);
}

void Library::Ex_F_ConsultaFinanceiroContabil(bool modal) {
    if (!DataModule_Library_)
        throw std::logic_error(
            "Ex_F_ConsultaFinanceiroContabil foi chamada depois de LibExit: após LibExit só LibExit pode ser chamada.");
    if (!modal && !hostRunsAnEventLoop(ownQt_ != nullptr)) throw std::runtime_error(kNoHostEventLoop);
    ui::Form *window = sharedObjectFactories().consultation();
    F_ConsultaFinanceiroContabil_ = window;
    ExibirConsulta(*window, modal, options_.clocks);
}

void Library::LibExit() {
    // The handler may hold a plain pointer to F_Erro_, so it goes before that window does.
    application_->setExceptionHandler({});
    destroyShared(F_PesquisaGlobal_);
    destroyShared(F_PesquisaGlobal2_);
    destroyShared(F_PesquisaGlobal5_);
    destroyShared(F_PesquisaGlobal5Report_);
    destroyShared(F_Erro_);
    // Moving first leaves the member null while the module is being destroyed, so the text source
    // answers with nothing instead of reaching into it.
    auto module = std::move(DataModule_Library_);
    module.reset();
    auto procedures = std::move(shutDown_);
    // Emptied before the procedures run, so they see no shut-down pending and a second call
    // repeats none.
    shutDown_.clear();
    for (auto it = procedures.rbegin(); it != procedures.rend(); ++it) (*it)();
}

}  // namespace conferencia::shell
