#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace conferencia::ui {

namespace {

constexpr const char *kSystemName = "conferenciaQtTranslationSystem";
constexpr const char *kBrazilName = "conferenciaQtTranslationPtBr";

// Installed translators are searched last-installed first.
bool install(QCoreApplication &application, const QLocale &locale, const char *name) {
    auto translator = new QTranslator(&application);
    translator->setObjectName(QLatin1String(name));
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace

bool installQtTranslations() {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) return false;
    if (application->findChild<QTranslator *>(QLatin1String(kBrazilName), Qt::FindDirectChildrenOnly)) return true;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale system = QLocale::system();
    if (system.name() != brazil.name()) install(*application, system, kSystemName);
    return install(*application, brazil, kBrazilName);
}

void useBrazilianFormatsWithoutRegionalSettings() {
    if (QLocale().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

}  // namespace conferencia::ui
