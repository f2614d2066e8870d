#include "platform/ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace conferencia::ui {

namespace {

constexpr const char *kSystemName = "conferenciaQtTranslationSystem";
constexpr const char *kBrazilName = "conferenciaQtTranslationPtBr";

std::unique_ptr<QTranslator> load(const QLocale &locale, const char *name) {
    auto translator = std::make_unique<QTranslator>();
    translator->setObjectName(QLatin1String(name));
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

// The system's translation first, Brazil's last: installed translators are
// searched last-installed first.
std::vector<std::unique_ptr<QTranslator>> loadTranslators() {
    std::vector<std::unique_ptr<QTranslator>> translators;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QLocale system = QLocale::system();
    if (system.name() != brazil.name())
        if (auto t = load(system, kSystemName)) translators.push_back(std::move(t));
    if (auto t = load(brazil, kBrazilName)) translators.push_back(std::move(t));
    return translators;
}

bool installedForGood(const QCoreApplication &application) {
    return application.findChild<QTranslator *>(QLatin1String(kBrazilName), Qt::FindDirectChildrenOnly) != nullptr;
}

// The scopes' translators, loaded once and kept out of the application
// object while no scope is open.
struct ScopedTranslators {
    std::vector<std::unique_ptr<QTranslator>> translators;
    bool loaded = false;
    int depth = 0;
};

ScopedTranslators &scoped() {
    static ScopedTranslators s;
    return s;
}

}  // namespace

bool installQtTranslations() {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) return false;
    if (installedForGood(*application)) return true;
    bool brazil = false;
    for (auto &translator : loadTranslators()) {
        brazil = translator->objectName() == QLatin1String(kBrazilName);
        QTranslator *owned = translator.release();
        owned->setParent(application);
        QCoreApplication::installTranslator(owned);
    }
    return brazil;
}

QtTranslationScope::QtTranslationScope() {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || installedForGood(*application)) return;
    ScopedTranslators &s = scoped();
    counted_ = true;
    if (s.depth++ > 0) return;
    if (!s.loaded) {
        s.translators = loadTranslators();
        s.loaded = true;
    }
    for (auto &translator : s.translators) QCoreApplication::installTranslator(translator.get());
}

QtTranslationScope::~QtTranslationScope() {
    if (!counted_) return;
    ScopedTranslators &s = scoped();
    if (--s.depth > 0) return;
    if (!QCoreApplication::instance()) return;
    for (auto it = s.translators.rbegin(); it != s.translators.rend(); ++it)
        QCoreApplication::removeTranslator(it->get());
}

bool QtTranslationScope::active() {
    const QCoreApplication *application = QCoreApplication::instance();
    return application && (installedForGood(*application) || scoped().depth > 0);
}

QLocale libraryLocale() {
    const QLocale regional;
    return regional.language() == QLocale::C ? QLocale(QLocale::Portuguese, QLocale::Brazil) : regional;
}

void useBrazilianFormatsWithoutRegionalSettings() {
    if (QLocale().language() == QLocale::C) QLocale::setDefault(libraryLocale());
}

}  // namespace conferencia::ui
