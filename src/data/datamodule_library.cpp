#include "datamodule_library.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "data/shared_connection.h"
#include "platform/db/odbc/odbc_driver.h"
#include "platform/db/query.h"
#include "platform/secrets/secret_memory.h"
#include "platform/text/number_text.h"

namespace conferencia::data {

TDataModule_Library::TDataModule_Library(Settings settings, std::string hostFolder, ErrorReporter reportError,
                                         char decimalSeparator)
    : settings_(std::move(settings)),
      hostFolder_(std::move(hostFolder)),
      reportError_(std::move(reportError)),
      decimalSeparator_(decimalSeparator),
      database1_(std::make_unique<db::Database>(kSharedConnectionName, ownLoginDriver(settings_))) {
    database1_->setParams(designTimeParams(settings_));
    database1_->setAfterConnect([this](db::Database &sender) { Database1AfterConnect(sender); });
    try {
        DataModuleCreate();
    } catch (const std::exception &e) {
        if (reportError_) reportError_(e);
    }
}

TDataModule_Library::~TDataModule_Library() = default;

namespace {

std::string odbcConnection(const Settings &settings) { return settings.value(Settings::kOdbcConnection).value_or(""); }

}  // namespace

std::string TDataModule_Library::ownLoginDriver(const Settings &settings) {
    return odbcConnection(settings).empty() ? CONFERENCIA_DRIVER_SQLITE_ORACLE : db::odbc::kDriverName;
}

db::ConnectionParams TDataModule_Library::designTimeParams(const Settings &settings) {
    db::ConnectionParams p;
    if (const std::string odbc = odbcConnection(settings); !odbc.empty())
        p.append(std::string(db::odbc::kConnectionParam) + "=" + odbc);
    else
        p.append("SERVER NAME=" + settings.value(Settings::kServerName).value_or(Settings::dataFolder() + "/demo.db"));
    p.append("NET PROTOCOL=TNS");
    p.append("OPEN MODE=READ/WRITE");
    p.append("SCHEMA CACHE SIZE=8");
    p.append("LANGDRIVER=BLLT1PT0");
    p.append("SQLQRYMODE=SERVER");
    p.append("SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
    p.append("SCHEMA CACHE TIME=-1");
    p.append("MAX ROWS=-1");
    p.append("BATCH COUNT=200");
    p.append("ENABLE SCHEMA CACHE=FALSE");
    p.append("SCHEMA CACHE DIR=");
    p.append("ENABLE BCD=FALSE");
    p.append("ENABLE INTEGERS=FALSE");
    p.append("LIST SYNONYMS=NONE");
    p.append("ROWSET SIZE=20");
    p.append("BLOBS TO CACHE=6144");
    p.append("BLOB SIZE=8192");
    p.append("USER NAME=" + settings.value(Settings::kUserName).value_or(""));
    p.append("PASSWORD=" + settings.value(Settings::kPassword).value_or(""));
    p.append("DEFAULT COMPANY=1");
    return p;
}

void TDataModule_Library::DataModuleCreate() {
    const std::string path = (std::filesystem::path(hostFolder_) / ControlTextTranslation::kFileName).string();
    // Only a missing file is no translation; anything else there (a link in a
    // loop, a fifo) is reported by the loading, in its words.
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
    localizer_.load(path);
}

double TDataModule_Library::defaultCompany(const db::ConnectionParams &params, char decimalSeparator) {
    std::string text = params.valueOr("DEFAULT COMPANY", "");
    if (text.empty()) return 1;
    // Only the library's decimal separator counts as one.
    for (auto &c : text) {
        if (c == decimalSeparator) c = '.';
        else if (c == '.') return 1;
    }
    if (text[0] == ' ') return 1;
    return text::parseNumber(text).value_or(1);
}

std::string TDataModule_Library::roleStatement(const std::string &rolePassword) {
    for (const unsigned char c : rolePassword)
        if (c == '"' || c < 0x20 || c == 0x7f)
            throw std::invalid_argument(
                "A senha do papel NORVA_USER configurada contém aspas duplas ou caracteres de controle, que o "
                "servidor não aceita; corrija a configuração \"" + std::string(Settings::kRolePassword) + "\".");
    if (rolePassword.empty())
        throw std::invalid_argument("A senha do papel NORVA_USER não está configurada (\"" +
                                    std::string(Settings::kRolePassword) + "\" em " + Settings::defaultPath() + ").");
    return "SET ROLE NORVA_USER IDENTIFIED BY \"" + rolePassword + "\"";
}

void TDataModule_Library::Database1AfterConnect(db::Database &sender) {
    // On the session that just logged in: a second session of the same
    // login gets the same role, NLS settings and company.
    {
        // The statement carries the password: wiped once run, here and by
        // the query that ran it.
        db::Query role(sender.name());
        const secrets::Secret password(settings_.value(Settings::kRolePassword).value_or(""));
        const secrets::Secret statement(roleStatement(password.value()));
        role.setSqlText(statement.value());
        role.execSql();
    }
    db::Query q(sender.name());
    q.setSqlText("BEGIN NORVA.SET_NLS_PARAMETERS; END;");
    q.execSql();
    q.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
    q.bindFloat("empresa", defaultCompany(sender.params(), decimalSeparator_));
    q.execSql();
}

void TDataModule_Library::forgetSecrets() {
    settings_.forgetSecrets();
    // The design-time login goes with them; a host's own parameter list
    // keeps whatever the host put in it.
    if (database1_->attached()) return;
    db::ConnectionParams params = database1_->params();
    if (params.value("PASSWORD")) params.set("PASSWORD", "");
    database1_->setParams(std::move(params));
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    db::Query q(kSharedConnectionName);
    q.setSqlText("BEGIN NORVA.PKG_NORVA.SET_EMPRESA(:empresa); END;");
    q.bindFloat("empresa", codigo_empresa);
    q.execSql();
}

}  // namespace conferencia::data
