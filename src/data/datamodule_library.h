#pragma once
// The shared data module: the one connection "Data_Base", the language
// dispatcher and the translation of the controls' own texts.
//
// The connection is closed at creation. Attached to a host's handle it runs
// nothing of its own; logging in by itself it enables the role NORVA_USER
// (password from the settings), sets the server's language settings and
// makes the "DEFAULT COMPANY" of its parameter list current.

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "data/control_text_translation.h"
#include "data/language_dispatcher.h"
#include "data/settings.h"
#include "platform/db/database.h"

namespace conferencia::data {

class TDataModule_Library {
public:
    /// Receives an error of the creation handler; the module is created all the same.
    using ErrorReporter = std::function<void(const std::exception &)>;

    /// Creates the module and runs its creation handler. `hostFolder` is the
    /// folder of the host's executable, where the translation file may be.
    TDataModule_Library(Settings settings, std::string hostFolder, ErrorReporter reportError, char decimalSeparator = '.');
    ~TDataModule_Library();

    db::Database &Database1() { return *database1_; }
    LanguageDispatcher &siLangDispatcher_Main() { return languages_; }
    ControlTextTranslation &cxLocalizer() { return localizer_; }
    const Settings &settings() const { return settings_; }

    /// Wipes the passwords of an own login from memory, for a module whose
    /// connection is a host's: it will never log in by itself. A later own
    /// login then fails as one without a password does.
    void forgetSecrets();

    /// Makes the company current in the server session. Errors propagate.
    void SetEmpresa(double codigo_empresa);

    /// The parameter list an own login uses before any host hands its own:
    /// the driver's settings plus the login and server (or ODBC connection
    /// string) from the settings.
    static db::ConnectionParams designTimeParams(const Settings &settings);
    /// The driver of an own login: ODBC when the settings give a connection
    /// string ("odbc"), else the embedded database.
    static std::string ownLoginDriver(const Settings &settings);

    /// "DEFAULT COMPANY" as a number: 1 when missing, empty or not a number.
    static double defaultCompany(const db::ConnectionParams &params, char decimalSeparator);

    /// The role statement for a password; refuses (std::invalid_argument,
    /// without the password in the message) one that the statement's quoted
    /// form cannot carry.
    static std::string roleStatement(const std::string &rolePassword);

private:
    void DataModuleCreate();
    void Database1AfterConnect(db::Database &sender);

    Settings settings_;
    std::string hostFolder_;
    ErrorReporter reportError_;
    char decimalSeparator_;
    LanguageDispatcher languages_;
    ControlTextTranslation localizer_;
    std::unique_ptr<db::Database> database1_;
};

}  // namespace conferencia::data
